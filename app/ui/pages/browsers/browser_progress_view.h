#pragma once

#include <QWidget>

#include "domain/browsers/browser_page_state.h"

class AppText;
class ProgressRing;

// What the found card shows while the browsers' data is scanned or cleaned:
// a ring, the headline, a hint while scanning and the counts while cleaning;
// built once and updated in place.
class BrowserProgressView : public QWidget {
  public:
    explicit BrowserProgressView(QWidget* parent = nullptr);

    void showState(const BrowserPageState& state);

  private:
    ProgressRing* ring_;
    AppText* headline_;
    AppText* hint_;
    AppText* counts_;
};
