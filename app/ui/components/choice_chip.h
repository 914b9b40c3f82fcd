#pragma once

#include <QAbstractButton>
#include <QString>

// A choice chip of a filter row: a rounded, checkable button whose chosen state
// is filled with the theme's accent colour and whose other state is outlined,
// drawn in the colours of the theme it is shown in. Its label is a Russian
// source text shown translated.
class ChoiceChip : public QAbstractButton {
    Q_OBJECT

  public:
    explicit ChoiceChip(const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QFont labelFont() const;

    bool hovered_ = false;
};
