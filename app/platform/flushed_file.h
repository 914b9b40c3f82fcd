#pragma once

#include <QByteArray>
#include <QString>

// Writes all of CONTENTS to an open descriptor, resuming after interruptions.
bool writeAllToDescriptor(int fd, const QByteArray& contents);

// Creates or truncates PATH, writes CONTENTS and syncs them to the disk. Used for
// exports, which replace a file of the same name rather than swap it. Exports
// go to predictable names in the user's folders, so a symbolic link at PATH is
// refused rather than written through.
bool writeFileFlushed(const QString& path, const QByteArray& contents);

// Appends CONTENTS to PATH (created when missing) in one append-mode write and
// syncs it to the disk, so lines written by separate calls never mix.
bool appendFileFlushed(const QString& path, const QByteArray& contents);
