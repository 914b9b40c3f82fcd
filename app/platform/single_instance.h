#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

// The one running application of this user, which macOS keeps to one copy by
// itself: a lock file and a local server in the user's runtime folder, named
// after the bundle identifier. Held by the App and the host alike, so that two
// processes never save the same data files.
class SingleInstance : public QObject {
    Q_OBJECT

  public:
    // This process's claim. None when another process holds it: that one has
    // then been asked to bring its window up, and this one should end.
    static std::unique_ptr<SingleInstance> claim(const QString& folder = runtimeFolder());

    // The user's runtime folder ($XDG_RUNTIME_DIR here).
    static QString runtimeFolder();

  signals:
    // A second start asked for this application's window.
    void activationRequested();

  private:
    explicit SingleInstance(const QString& folder);

    QLockFile lock_;
    QLocalServer server_;
};
