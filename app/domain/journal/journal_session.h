#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include "domain/journal/activity_log_entry.h"
#include "domain/journal/journal_filter.h"
#include "platform/wall_clock.h"

class ActivityLogService;

// What the journal page shows.
struct JournalPageState {
    // Newest first: the last read of the journal (journalPageEntries()).
    QList<ActivityLogEntry> entries;
    bool loading = true;
    // An index into the visible list; the detail card clamps it.
    int selected = 0;
    JournalFilter filter = JournalFilter::All;
    // The journal is a symbolic link: no entry is written.
    bool linked = false;

    QList<ActivityLogEntry> visibleEntries() const;
};

// The journal page's state and operations apart from its widgets: the entries
// read from the activity journal, the filter and the selected row, the
// clearing and the export. Every change emits changed(); message-bar notices
// come through noticed().
class JournalSession : public QObject {
    Q_OBJECT

  public:
    // How many entries the page lists (and, beyond them, how many changes).
    static constexpr int kListed = 100;

    explicit JournalSession(const ActivityLogService& journal, WallClock clock = systemWallClock(),
                            QObject* parent = nullptr);

    const JournalPageState& state() const { return state_; }
    // Shows STATE as it stands, without reading anything (screenshots).
    void showState(JournalPageState state);

    // Reads the journal again; the selected entry stays selected while it is listed.
    QCoro::Task<> refresh();
    // Clears the journal (the page asked first) and reads it again.
    QCoro::Task<> clear();
    QCoro::Task<> exportReport();
    void setFilter(JournalFilter filter);
    void selectRow(int index);

    // The visible entry at the selected index clamped to the visible list;
    // none without visible entries or while the first read runs.
    std::optional<ActivityLogEntry> selectedEntry() const;
    // How many listed entries were written on the clock's local date.
    int todayCount() const;

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice, any other
    // notice is a success. PATH, when set, follows the text on its own line.
    void noticed(const QString& text, bool failure, const QString& path = QString());

  private:
    const ActivityLogService& journal_;
    WallClock clock_;
    JournalPageState state_;
};
