#pragma once

#include <QWidget>
#include <chrono>

#include "ui/composed_text.h"

class AppText;

// A transient message at the bottom of the window: shown for four seconds,
// red for a failure. A newer notice replaces the one shown.
class PageNotice : public QWidget {
    Q_OBJECT

  public:
    static constexpr std::chrono::milliseconds kDuration{4000};

    // Shows TEXT at the bottom of CONTEXT's window.
    static PageNotice* post(QWidget* context, const ComposedText& text, bool failure);

    QString displayedText() const;
    bool isFailure() const { return failure_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    PageNotice(QWidget* window, const ComposedText& text, bool failure);
    void place();

    AppText* text_;
    bool failure_;
};
