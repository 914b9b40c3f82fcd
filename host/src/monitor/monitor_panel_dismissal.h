#pragma once

#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

// Hides the monitor panel on a mouse-down outside it while it is shown. A
// press anywhere in this application is seen by an application-wide event
// filter before it is delivered, and passed on unchanged. A press in another
// application is never delivered here: on this desktop it shows as this
// application losing activation, so that is checked against where the pointer
// then is.
class MonitorPanelDismissal : public QObject {
    Q_OBJECT

  public:
    // Watches PANEL; DISMISS hides it. Presses in the area SPARED answers (the
    // menu-bar item, whose own click toggles the panel) never dismiss.
    MonitorPanelDismissal(QWidget& panel, std::function<QRect()> spared, std::function<void()> dismiss);
    ~MonitorPanelDismissal() override;

    // Starts watching, after dropping what an earlier start left.
    void install();
    void remove();
    bool isInstalled() const { return installed_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void check(const QPoint& pointer);
    void applicationStateChanged(Qt::ApplicationState state);

    QWidget& panel_;
    std::function<QRect()> spared_;
    std::function<void()> dismiss_;
    bool installed_ = false;
    QMetaObject::Connection activationWatch_;
};
