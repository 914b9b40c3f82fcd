#pragma once

#include <QByteArray>
#include <QString>

// Writes all of CONTENTS to an open descriptor, resuming after interruptions.
bool writeAllToDescriptor(int fd, const QByteArray& contents);

// Creates or truncates PATH, writes CONTENTS and syncs them to the disk. Used for
// exports, which replace a file of the same name rather than swap it.
bool writeFileFlushed(const QString& path, const QByteArray& contents);

// Appends the line LINE (ending in a line feed) to PATH in one append-mode
// write and syncs it to the disk, so lines written by separate calls never mix.
// PATH is created with mode 600 when missing and never followed when it is a
// symbolic link. A file whose last line was cut off (a full disk, a crash)
// gets a line feed first, so the cut line cannot swallow this one.
bool appendLineFlushed(const QString& path, const QByteArray& line);
