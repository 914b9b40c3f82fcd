#include "domain/journal/journal_details.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace {

using namespace journal_detail;

enum class Holds { Count, Size, Digest, Name, Source, Text };

Holds holdsOf(const QString& placeholder) {
    static const QStringList kCounts = {"count", "moved",   "skipped", "failed", "rules",
                                        "bytes", "remarks", "areas",   "code"};
    if (kCounts.contains(placeholder)) return Holds::Count;
    if (placeholder == u"size" || placeholder == u"remaining") return Holds::Size;
    if (placeholder == u"digest") return Holds::Digest;
    if (placeholder == u"name" || placeholder == u"path" || placeholder == u"manager") return Holds::Name;
    if (placeholder == u"source") return Holds::Source;
    return Holds::Text;
}

QString patternOf(Holds holds) {
    switch (holds) {
        case Holds::Count:
            return QStringLiteral(R"(-?\d+)");
        case Holds::Size:
            return QStringLiteral(R"(\d+(?:[.,]\d+)? \S+)");
        case Holds::Digest:
            return QStringLiteral("[0-9a-f]*");
        case Holds::Source:
            return QStringLiteral(R"(\S+)");
        case Holds::Name:
        case Holds::Text:
            break;
    }
    return QStringLiteral(".+");
}

struct KnownDetail {
    QString text;
    // The sentence for a count of one, which translations show when "{count}" is 1.
    QString singular;
    QStringList placeholders;
    QRegularExpression pattern;
};

KnownDetail knownDetail(const QString& text, const QString& singular) {
    static const QRegularExpression placeholder(QStringLiteral(R"(\{(\w+)\})"));
    KnownDetail known{text, singular, {}, {}};
    QString pattern;
    qsizetype start = 0;
    for (const QRegularExpressionMatch& found : placeholder.globalMatch(text)) {
        known.placeholders << found.captured(1);
        pattern += QRegularExpression::escape(text.mid(start, found.capturedStart() - start)) + u'(' +
                   patternOf(holdsOf(found.captured(1))) + u')';
        start = found.capturedEnd();
    }
    pattern += QRegularExpression::escape(text.mid(start));
    known.pattern.setPattern(QRegularExpression::anchoredPattern(pattern));
    return known;
}

// Tried in this order: a digest is also a word, so it comes before the source
// of the same sentence. The journal stores the first form for every count.
const QList<KnownDetail>& knownDetails() {
    static const QList<KnownDetail> details = [] {
        const std::pair<QString, QString> forms[] = {
            {kStartupItems, QStringLiteral("{count} элемент · {source}")},
            {kBrowserDomains, QStringLiteral("{count} домен · {source}")},
            {kPlanObjects, QStringLiteral("{count} объект · {digest}")},
            {kMovedObjects, QStringLiteral("{count} объект · {size}")},
            {kPreviewObjects, QStringLiteral("{count} объект · {source}")},
            {kObjects, QStringLiteral("{count} объект")},
            {kDuplicateGroups, QStringLiteral("{count} группа · {source}")},
            {kMovedCopies, QStringLiteral("{count} копия · {size}")},
            {kCleanupExecution, QString()},
            {kTrashEmptied, QString()},
            {kScheduledCleanup, QString()},
            {kScheduledCleanupWithRemarks, QString()},
            {kVolumes, QStringLiteral("{count} том · {source}")},
            {kPhysicalDisks, QStringLiteral("{count} устройство · {source}")},
            {kStorageMap, QString()},
            {kConnectedStorages, QStringLiteral("{count} подключённое хранилище · {source}")},
            {kApplications, QStringLiteral("{count} приложение")},
            {kUpdates, QStringLiteral("{count} обновление · {manager}")},
            {kUninstallTraces, QStringLiteral("{name} · {count} след")},
            {kUninstallRemoved, QString()},
            {kApplicationObjects, QStringLiteral("{name} · {count} объект")},
            {kDiskHistoryDamaged, QString()},
            {kToolNotStarted, QString()},
            {kToolPlanConsented, QString()},
            {kToolFinished, QString()},
        };
        QList<KnownDetail> known;
        for (const auto& [text, singular] : forms) known.append(knownDetail(text, singular));
        return known;
    }();
    return details;
}

}  // namespace

QString journalDetail(const QString& templateText, const PlaceholderValues& values) {
    QString text = templateText;
    for (const auto& [placeholder, value] : values) text.replace(placeholder, value);
    return text;
}

std::pair<QString, QString> splitJournalDiagnostics(const QString& details) {
    static const QRegularExpression diagnostics(QStringLiteral(R"( · platform=\w+ · app=\S+$)"));
    const QRegularExpressionMatch found = diagnostics.match(details);
    if (!found.hasMatch()) return {details, QString()};
    return {details.left(found.capturedStart()), found.captured()};
}

std::optional<SentenceTemplate> journalDetailSentence(const QString& details) {
    for (const KnownDetail& known : knownDetails()) {
        const QRegularExpressionMatch match = known.pattern.match(details);
        if (!match.hasMatch()) continue;
        SentenceTemplate sentence{known.text, {}, {}};
        for (qsizetype index = 0; index < known.placeholders.size(); ++index) {
            const QString& name = known.placeholders.at(index);
            const Holds holds = holdsOf(name);
            PlaceholderValues& filled =
                holds == Holds::Source || holds == Holds::Text ? sentence.words : sentence.values;
            filled.append({u'{' + name + u'}', match.captured(static_cast<int>(index) + 1)});
        }
        if (sentence.values.contains({QStringLiteral("{count}"), QStringLiteral("1")}))
            sentence.singular = known.singular;
        return sentence;
    }
    return std::nullopt;
}
