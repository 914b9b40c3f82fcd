/*
 * Gives tests a private home folder and small helpers to write, read and inspect the files in it.
 */
#pragma once

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/app_storage.h"
#include "scoped_environment.h"

// A fresh, empty $HOME for one test; the previous value comes back afterwards.
class TemporaryHome {
  public:
    QString path() const { return directory_.path(); }

  private:
    QTemporaryDir directory_;
    // Declared after directory_, so the folder exists when HOME is set to it; members are
    // destroyed in reverse order, so HOME is restored before the folder is removed.
    ScopedEnvironment home_{"HOME", directory_.path()};
};

inline void writeTestFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(contents);
}

inline QByteArray readTestFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// lstat looks at a symbolic link itself, not at its target. The zeroed struct makes a missing path
// give mode 0.
inline unsigned fileMode(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// The names in a folder, sorted.
inline QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}
