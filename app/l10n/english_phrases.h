#pragma once

#include <QHash>
#include <QString>

// Lower-case English status words and headings that the core bridge and the
// operating system deliver, mapped to the Russian source text they stand for.
const QHash<QString, QString>& englishPhrases();
