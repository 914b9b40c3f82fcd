#pragma once

#include <QList>
#include <QString>
#include <chrono>

#include "domain/health/stability_service.h"
#include "l10n/sentence_template.h"

// How the stability page reads a report: the chosen period, groups of one
// kind and application, counts and the texts that explain a kind. Texts are
// Russian source texts.
namespace StabilityOverview {

struct Period {
    QString value;      // "1d", "7d", "30d" or "all"
    QString listLabel;  // "За 7 дней"
    QString label;      // "7 дней", as in "За 7 дней проблем не найдено"
    // Zero for no limit.
    std::chrono::seconds length;
};

// In the order of the period list.
const QList<Period>& periods();
// The period of VALUE; the 7-day period for an unknown value.
const Period& period(const QString& value);

// The findings of the period ending at NOW, in the report's order. A finding
// whose time does not read as a local date and time is in every period.
QList<StabilityFinding> findingsForPeriod(const QList<StabilityFinding>& findings, const QString& period,
                                          std::chrono::system_clock::time_point now);

// The findings of one kind and one application, newest first.
struct Group {
    QList<StabilityFinding> findings;
    qsizetype count() const { return findings.size(); }
    const StabilityFinding& latest() const { return findings.first(); }
};

// Newest group first.
QList<Group> groups(const QList<StabilityFinding>& findings);
SentenceTemplate summaryTitle(const QList<Group>& groups);

struct Counts {
    qsizetype restarts = 0;
    qsizetype crashes = 0;
    qsizetype others = 0;
};
Counts counts(const QList<StabilityFinding>& findings);

bool isRestart(const QString& kind);

struct Presentation {
    QString icon;
    bool red = false;  // otherwise amber
    QString summary;
};
Presentation presentation(const QString& kind);

struct Guidance {
    QString meaning;
    QString nextStep;
    QString whenToReact;
};
Guidance guidance(const QString& kind, qsizetype count);

struct UnavailableState {
    QString icon;
    QString title;
    QString detail;
    QString hint;
};
// Picked by the words of NOTE (empty for none).
UnavailableState unavailableState(const QString& note);

}  // namespace StabilityOverview
