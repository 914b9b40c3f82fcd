#pragma once

#include <QWidget>

#include "ui/components/composed_text.h"

class ComposedTextLabel;

// The content of the large files page's card while a scan runs: a spinner, the
// stage over an indeterminate bar, the time passed and, once there are any, the
// entries looked at.
class LargeFileProgressView : public QWidget {
    Q_OBJECT

  public:
    explicit LargeFileProgressView(QWidget* parent = nullptr);

    void showProgress(const ComposedText& stage, const ComposedText& elapsed, qint64 entriesScanned);

  private:
    ComposedTextLabel* stage_ = nullptr;
    ComposedTextLabel* elapsed_ = nullptr;
    ComposedTextLabel* entries_ = nullptr;
};
