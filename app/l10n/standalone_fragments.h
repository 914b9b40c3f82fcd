#pragma once

#include <QString>
#include <utility>
#include <vector>

// Whether a UTF-16 code unit belongs to a word: ASCII letters and digits, "_",
// Latin letters with diacritics, Greek and Cyrillic, kana and CJK ideographs.
bool isWordCharacter(QChar character);

// Replaces every standalone occurrence of each fragment key (not preceded or
// followed by a word character) by its replacement. Fragments apply in the
// given order, each to the text as the previous ones left it; an occurrence
// inside a word stays.
QString replaceStandaloneFragments(QString text, const std::vector<std::pair<QString, QString>>& fragments);
