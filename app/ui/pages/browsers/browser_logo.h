#pragma once

#include <QWidget>

#include "domain/browsers/browser_page_state.h"

class QSvgRenderer;

// A browser's logo drawn at a square size, named by the browser's display name
// for assistive tools.
class BrowserLogo : public QWidget {
    Q_OBJECT

  public:
    BrowserLogo(const BrowserSpec& browser, int size, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSvgRenderer* renderer_;
};
