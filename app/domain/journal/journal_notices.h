#pragma once

#include <QObject>
#include <QString>

// What the journal could not keep, told to whoever shows it; shared by the
// copies of one journal service.
class JournalNotices : public QObject {
    Q_OBJECT

  public:
    // What the window and the journal page say while entries are refused for a link.
    static QString linkedJournalText();

    // Emits linkRefused() the first time only.
    void tellLinkRefused();

  signals:
    // An entry was dropped because the journal or its folder is a symbolic link.
    void linkRefused();

  private:
    bool linkTold_ = false;
};
