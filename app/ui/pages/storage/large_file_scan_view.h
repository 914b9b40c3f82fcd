#pragma once

#include <QWidget>

#include "ui/components/composed_text.h"

class AppText;
class BusySpinner;
class ComposedTextLabel;

// The large-file list's body while a scan runs: a spinner, the stage, an
// indeterminate bar and the time passed; with room for it, a hint that the
// search goes on when the user leaves. Compact below 240 pixels of height.
class LargeFileScanView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kRoomyHeight = 240;

    explicit LargeFileScanView(QWidget* parent = nullptr);

    void setProgress(const ComposedText& stage, const ComposedText& elapsed);
    bool isCompact() const { return compact_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void applyCompactness();

    bool compact_ = false;
    BusySpinner* spinner_;
    BusySpinner* smallSpinner_;
    ComposedTextLabel* stage_;
    ComposedTextLabel* elapsed_;
    AppText* hint_;
};
