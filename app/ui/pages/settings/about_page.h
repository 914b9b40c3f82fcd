#pragma once

#include <QWidget>
#include <functional>

class AppText;

// A read-only summary of the running application with one action: checking
// for updates (the shell supplies it; it opens the update dialog).
class AboutPage : public QWidget {
    Q_OBJECT

  public:
    explicit AboutPage(std::function<void()> checkForUpdates, QWidget* parent = nullptr);

    // The version shown: the one the update check compares against.
    static QString shownVersion();
};
