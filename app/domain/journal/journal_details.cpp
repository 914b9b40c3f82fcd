/*
 * Reads the text of a journal entry back into the sentence template it was written from, so that
 * it can be shown in the form for its count. Templates become anchored patterns with one capture
 * group for each placeholder. A text is tried against the joined templates first and then against
 * the single ones, and the first match supplies the values. A diagnostics tail has to be split off
 * beforehand, because the patterns leave no room for it. A text that fits no template gives an
 * empty list, which the caller must handle.
 */
#include "domain/journal/journal_details.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace {

using namespace journal_detail;

// Decides two things for a placeholder: the pattern its value must match, and whether readDetail
// files that value under values or under words.
enum class Holds { Count, Size, Digest, Name, Source, Text };

// Goes by the placeholder's name alone. A name not listed here counts as Text, so a new numeric
// placeholder must be added or it will match nearly anything.
Holds holdsOf(const QString& placeholder) {
    static const QStringList kCounts = {"count", "rules", "bytes", "remarks", "code"};
    if (kCounts.contains(placeholder)) return Holds::Count;
    if (placeholder == u"size" || placeholder == u"remaining") return Holds::Size;
    if (placeholder == u"digest") return Holds::Digest;
    if (placeholder == u"name" || placeholder == u"path" || placeholder == u"manager") return Holds::Name;
    if (placeholder == u"source") return Holds::Source;
    return Holds::Text;
}

// The result is put inside one capture group, so groups within it must be non-capturing, or the
// numbering that readDetail relies on would shift.
QString patternOf(Holds holds) {
    switch (holds) {
        case Holds::Count:
            return QStringLiteral(R"(-?\d+)");
        case Holds::Size:
            // A number, one space and a unit without spaces, such as "1,5 ГБ"; a point is taken as
            // well as a comma.
            return QStringLiteral(R"(\d+(?:[.,]\d+)? \S+)");
        case Holds::Digest:
            // May be empty, so a sentence whose digest is missing still matches.
            return QStringLiteral("[0-9a-f]*");
        case Holds::Source:
            return QStringLiteral(R"(\S+)");
        // These two match alike and differ only in where readDetail files them. Both may hold
        // spaces and even the " · " between the parts of a sentence.
        case Holds::Name:
        case Holds::Text:
            break;
    }
    return QStringLiteral(".+");
}

struct KnownDetail {
    QString text;
    // The sentence for a count of one ("{count} том · {source}").
    QString singular;
    // In order of appearance: the placeholder at index 0 is capture group 1 of the pattern, and so
    // on.
    QStringList placeholders;
    QRegularExpression pattern;
};

// Escapes the fixed text and turns placeholders into groups. Escapes aside, "{name} · {count}
// объектов" becomes "(.+) · (-?\d+) объектов". The name is greedy: in "A · B · 3 объектов" it
// takes "A · B".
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
    // The fixed text after the last placeholder; in a template without placeholders start is still
    // 0, and this is the whole template.
    pattern += QRegularExpression::escape(text.mid(start));
    // Anchored at both ends, so a template cannot match just a part of a longer text.
    known.pattern.setPattern(QRegularExpression::anchoredPattern(pattern));
    return known;
}

// Tried in this order: a digest is also a word, so it comes before the source
// of the same sentence. The journal stores the first form for every count;
// it is shown in the form for its count.
const QList<KnownDetail>& knownDetails() {
    // Built at the first call and kept, so the patterns are put together only once.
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
            {kTrashEmptied, QString()},
            {kScheduledCleanup, QString()},
            {kScheduledCleanupWithRemarks, QString()},
            {kVolumes, QStringLiteral("{count} том · {source}")},
            {kPhysicalDisks, QStringLiteral("{count} устройство · {source}")},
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

// A text joined from counted sentences, each read on its own.
struct JoinedDetail {
    QList<KnownDetail> pieces;
    QString separator;
};

const QList<JoinedDetail>& joinedDetails() {
    // The pieces must stand in the order in which they are written, as readJoinedDetail pairs them
    // with the parts by position.
    static const QList<JoinedDetail> details{
        {{knownDetail(kCleanupMoved, QStringLiteral("{count} перемещён · {size}")),
          knownDetail(kCleanupSkipped, QStringLiteral("{count} пропущен")),
          knownDetail(kCleanupFailed, QStringLiteral("{count} ошибка"))},
         kCleanupOutcomeSeparator},
        {{knownDetail(kStorageAreas, QStringLiteral("{count} область")),
          knownDetail(kObjects, QStringLiteral("{count} объект"))},
         kStorageMapSeparator},
    };
    return details;
}

std::optional<SentenceTemplate> readDetail(const KnownDetail& known, const QString& details) {
    const QRegularExpressionMatch match = known.pattern.match(details);
    if (!match.hasMatch()) return std::nullopt;
    SentenceTemplate sentence{known.text, {}, {}};
    for (qsizetype index = 0; index < known.placeholders.size(); ++index) {
        const QString& name = known.placeholders.at(index);
        const Holds holds = holdsOf(name);
        // Sources and free texts go to the words; counts, sizes, digests and names go to the
        // values.
        PlaceholderValues& filled =
            holds == Holds::Source || holds == Holds::Text ? sentence.words : sentence.values;
        // The key gets its braces back, so that it equals the placeholder as it stands in the
        // template.
        filled.append({u'{' + name + u'}', match.captured(static_cast<int>(index) + 1)});
    }
    // In "{name} · {count} объектов" the count has index 1 and so group 2; "A · 1 объектов" passes
    // on 1 together with the singular form. A template without {count} skips the choice.
    const qsizetype count = known.placeholders.indexOf(QStringLiteral("count"));
    if (count >= 0)
        sentence.chooseForms(known.singular, match.captured(static_cast<int>(count) + 1).toLongLong());
    return sentence;
}

// The pieces of DETAILS read one by one, separators between them; empty unless every piece matches.
QList<SentenceTemplate> readJoinedDetail(const JoinedDetail& joined, const QString& details) {
    const QStringList parts = details.split(joined.separator);
    // A separator inside a piece makes one part too many, and the text is then refused as a whole.
    if (parts.size() != joined.pieces.size()) return {};
    QList<SentenceTemplate> sentences;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const std::optional<SentenceTemplate> piece = readDetail(joined.pieces.at(index), parts.at(index));
        if (!piece) return {};
        // The separator becomes a sentence of its own, so three pieces give five sentences, with
        // separators at indexes 1 and 3.
        if (index > 0) sentences.append(SentenceTemplate::plain(joined.separator));
        sentences.append(*piece);
    }
    return sentences;
}

}  // namespace

QString journalDetail(const QString& templateText, const PlaceholderValues& values) {
    QString text = templateText;
    // Replaces all occurrences of the key as it is spelled, so the key must include the braces
    // used in the template.
    for (const auto& [placeholder, value] : values) text.replace(placeholder, value);
    return text;
}

// Undoes what ActivityLogService::append adds when diagnostics are on. The pattern is tied to the
// end of the text, so a similar phrase in the middle stays where it is.
std::pair<QString, QString> splitJournalDiagnostics(const QString& details) {
    static const QRegularExpression diagnostics(QStringLiteral(R"( · platform=\w+ · app=\S+$)"));
    const QRegularExpressionMatch found = diagnostics.match(details);
    if (!found.hasMatch()) return {details, QString()};
    // The tail keeps its leading separator, so the two parts joined again give the original text.
    return {details.left(found.capturedStart()), found.captured()};
}

QList<SentenceTemplate> journalDetailSentences(const QString& details) {
    // Joined texts first: "{name} · {count} объектов" would take a storage map's areas for a name.
    for (const JoinedDetail& joined : joinedDetails()) {
        QList<SentenceTemplate> sentences = readJoinedDetail(joined, details);
        if (!sentences.isEmpty()) return sentences;
    }
    for (const KnownDetail& known : knownDetails()) {
        // The first match ends the search, so a broad template placed earlier in the table would
        // hide a narrower one after it.
        if (std::optional<SentenceTemplate> sentence = readDetail(known, details)) return {*sentence};
    }
    return {};
}
