#pragma once

#include <QString>

// Lengths as the user perceives them: grapheme clusters, not code units, so a
// letter with its accent or a flag counts as one character and a cut never
// splits one.
qsizetype graphemeCount(const QString& text);
// The first COUNT grapheme clusters of TEXT (all of it when it is shorter).
QString firstGraphemes(const QString& text, qsizetype count);
