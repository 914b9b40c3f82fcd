#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

#include "monitor/monitor_panel_dismissal.h"

class MonitorPanelController;

// The small floating window around the monitor panel's content: frameless,
// above ordinary windows, made once and only shown and hidden, never closed.
class MonitorPanel : public QWidget {
    Q_OBJECT

  public:
    // CONTENT fills the panel while it lives and is handed back unparented
    // when the panel goes. Presses in the area SPARED answers do not dismiss
    // the panel.
    MonitorPanel(MonitorPanelController& content, std::function<QRect()> spared);
    ~MonitorPanel() override;

    // Opens the panel under ANCHOR (an empty rectangle for a point) on the
    // screen area around it, watches for outside clicks and asks the content
    // for fresh figures.
    void showUnder(const QRectF& anchor);
    // Hides the panel and stops watching for outside clicks.
    void dismiss();
    // The content's wish: the panel grows or shrinks downwards, its top edge
    // kept.
    void setPreferredHeight(double height);

    const MonitorPanelDismissal& dismissal() const { return dismissal_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // A close request from the desktop only hides the panel.
    void closeEvent(QCloseEvent* event) override;

  private:
    QRectF screenArea(const QRectF& anchor) const;

    QPointer<MonitorPanelController> content_;
    MonitorPanelDismissal dismissal_;
};
