#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/applications/application_records.h"

// The wording and colours of the uninstaller page's facts.

// "Нет данных", or the local time as DD.MM.YYYY HH:MM.
QString lastUsedText(std::optional<qint64> lastUsedAtMs);

// The colour of a risk word: low green, high red, critical deep red, any other amber.
QColor riskColor(const QString& risk);
// The label of a risk word, a Russian text.
QString riskLabel(const QString& risk);

// Whether the verdict says the signature holds ("valid" in any letter case).
bool isValidSignature(const ApplicationSignature& signature);
// The verdict word, " · " and the source, the publisher and the explanation on
// lines of their own; pieces translated, values as they are, shown in CONTEXT's language.
QString signatureLabel(const ApplicationSignature& signature, const QWidget* context);
// The technical lines of the verdict, in English, each only when its value is known.
QString signatureEvidence(const ApplicationSignature& signature);

// The distinct non-empty categories of the residuals, sorted.
QStringList residualCategories(const QList<ApplicationResidual>& residuals);
// One category alone; several as the first, " и ещё " and how many others.
QString categoriesText(const QStringList& categories, const QWidget* context);
