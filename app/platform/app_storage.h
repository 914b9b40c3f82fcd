#pragma once

#include <QString>
#include <optional>

// Where the application keeps its own data files.
class AppStorage {
  public:
    // The value of $HOME whenever it is set (even when empty).
    static std::optional<QString> homeDirectory();

    // $HOME when set, else the system temporary folder.
    static QString homeOrTemporaryDirectory();

    // $HOME (even when empty) or the system temporary folder, followed by
    // "Library/Application Support/Kalvor Ravirov". Only forms the path.
    static QString dataDirectory();

    // A file inside the data directory; "." and ".." segments are dropped, so
    // the result never leaves it.
    static QString dataPath(const QString& relativePath);
};
