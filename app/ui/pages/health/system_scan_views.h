#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include "ui/components/composed_text_label.h"

class AppText;
class BusySpinner;
class MaterialIconView;
class QHBoxLayout;

// One row of the system scan's stage list: icon, label and its state at the end.
class ScanStage : public QWidget {
    Q_OBJECT

  public:
    ScanStage(const QString& icon, const QString& label, QWidget* parent = nullptr);
    // A spinner while ACTIVE, else a check mark when DONE or an empty circle.
    void showProgress(bool done, bool active);

  private:
    BusySpinner* spinner_;
    MaterialIconView* doneMark_;
    MaterialIconView* openMark_;
};

// A result card: the icon in a tinted circle, the title, the value and the
// caption. Its row sets its height.
class ScanResultCard : public QWidget {
    Q_OBJECT

  public:
    ScanResultCard(const QString& title, const QString& icon, const QColor& accent,
                   QWidget* parent = nullptr);
    void showResult(const ComposedText& value, const ComposedText& caption);

  private:
    AppText* value_;
    ComposedTextLabel* caption_;
};

// Three cards in a row, each as high as its width divided by the ratio.
class ScanResultGrid : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSpacing = 14;
    explicit ScanResultGrid(QWidget* parent = nullptr);
    void addCard(QWidget* card);
    void setRatio(qreal ratio);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitHeight();

    qreal ratio_ = 2.1;
    QHBoxLayout* layout_;
    QList<QWidget*> cards_;
};
