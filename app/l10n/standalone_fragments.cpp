/*
 * Replaces fragments of a text where they stand as words of their own. Each fragment is searched
 * from left to right, and the characters on both sides of a hit decide whether it is replaced.
 */
#include "l10n/standalone_fragments.h"

bool isWordCharacter(QChar character) {
    const char16_t unit = character.unicode();
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'a' && unit <= u'z') || unit == u'_' || (unit >= 0x00C0 && unit <= 0x024F) ||
           (unit >= 0x0370 && unit <= 0x052F) || (unit >= 0x3040 && unit <= 0x30FF) ||
           (unit >= 0x3400 && unit <= 0x9FFF);
}

namespace {

bool isStandalone(const QString& text, qsizetype start, qsizetype length) {
    const qsizetype end = start + length;
    // The start and the end of the text count as word boundaries.
    const bool wordBefore = start > 0 && isWordCharacter(text.at(start - 1));
    const bool wordAfter = end < text.size() && isWordCharacter(text.at(end));
    return !wordBefore && !wordAfter;
}

}  // namespace

QString replaceStandaloneFragments(QString text, const std::vector<std::pair<QString, QString>>& fragments) {
    for (const auto& [key, replacement] : fragments) {
        // An empty key would be found at every position, and an empty replacement would erase the
        // words.
        if (replacement.isEmpty() || key.isEmpty() || !text.contains(key)) continue;
        qsizetype position = 0;
        while ((position = text.indexOf(key, position)) >= 0) {
            if (isStandalone(text, position, key.size())) {
                text.replace(position, key.size(), replacement);
                // Going on behind the replacement keeps a key that occurs in its own replacement
                // from being replaced again without end.
                position += replacement.size();
            } else {
                position += key.size();
            }
        }
    }
    return text;
}
