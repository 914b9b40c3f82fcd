#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/applications/application_records.h"
#include "ui/components/composed_text.h"
#include "ui/components/text_style.h"

class AppText;

// The wording and colours of the uninstaller page's facts.

// "Нет данных", or the local day and time in the date form of the language it
// is shown in.
ComposedText lastUsedText(std::optional<qint64> lastUsedAtMs);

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

// The uninstaller's type: SIZE points, optionally WEIGHT.
TextStyle uninstallerStyle(qreal size, std::optional<QFont::Weight> weight = std::nullopt);
// A value shown as it is (names, paths, versions): on one line, on up to
// MAX_LINES lines, or wrapped on as many lines as it needs when MAX_LINES is 0.
AppText* uninstallerValueText(const QString& text, const TextStyle& style, QWidget* parent, int maxLines = 1);
