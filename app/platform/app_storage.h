#pragma once

#include <QString>

// Where the application keeps its own data files.
class AppStorage {
public:
    // $HOME (even when empty) or the system temporary folder, followed by
    // "Library/Application Support/Kalvor Ravirov". Only forms the path.
    static QString dataDirectory();

    // A file inside the data directory; "." and ".." segments are dropped, so
    // the result never leaves it.
    static QString dataPath(const QString& relativePath);
};
