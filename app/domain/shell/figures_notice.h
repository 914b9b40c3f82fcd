#pragma once

#include <QFlags>
#include <QObject>

// The one application-wide notice that a finished change removed or moved
// data, so every page whose figures show that data reads them again (the
// overview's "found for cleanup", the browser data, the cleanup page). The
// shell owns the one instance and connects the pages it builds; whatever
// finishes a change calls FiguresNotice::tell() with the kinds of data it
// touched. Without an instance (a test that does not watch) telling does
// nothing.
class FiguresNotice : public QObject {
    Q_OBJECT

  public:
    // The kinds of data a change may touch.
    enum class Figure {
        // Caches, temporary files and logs the cleanup rules find.
        cleanup = 0x1,
        // The browsers' caches, cookies, history and sessions.
        browsers = 0x2,
        // The Trash's contents.
        trash = 0x4,
        // The installed applications and their data.
        applications = 0x8,
    };
    Q_DECLARE_FLAGS(Figures, Figure)

    // Becomes the application's notice until it is destroyed.
    explicit FiguresNotice(QObject* parent = nullptr);
    ~FiguresNotice() override;
    FiguresNotice(const FiguresNotice&) = delete;
    FiguresNotice& operator=(const FiguresNotice&) = delete;

    // Emits figuresChanged(TOUCHED) on the application's notice; nothing for
    // no kind.
    static void tell(Figures touched);

  signals:
    void figuresChanged(FiguresNotice::Figures touched);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FiguresNotice::Figures)
