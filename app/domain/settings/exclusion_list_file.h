#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/wall_clock.h"

// One exclusion file: a JSON object with `version` 1 and one array of texts
// under KEY, saved atomically (mode 600, through PATH.tmp and PATH.bak).
class ExclusionListFile {
  public:
    ExclusionListFile(QString path, const char* key, WallClock clock);

    // The array's text entries (others ignored). A file that exists but cannot
    // be read, is no JSON object or lacks the array is damaged: its entries come
    // from PATH.bak when that one is usable, else there are none.
    QStringList read() const;
    // Whether the file is damaged and no backup gives its entries back: what it
    // protected is then unknown.
    bool lost() const;

    // Reads the entries, lets EDIT change them and saves them sorted. A damaged
    // file is moved aside to PATH.corrupt-<time> first and never overwritten;
    // false, changing nothing, when that fails or the save fails.
    bool change(const std::function<void(QStringList&)>& edit) const;

  private:
    struct Contents {
        QStringList entries;
        bool damaged = false;
    };
    Contents load() const;

    QString path_;
    const char* key_;
    WallClock clock_;
};
