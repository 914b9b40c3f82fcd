#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "ui/components/composed_text.h"

class AppText;
class QVBoxLayout;

// A metric tile: the icon in a tinted circle, then the label, the value and an
// optional caption, each on one line.
class MetricBox : public QWidget {
    Q_OBJECT

  public:
    MetricBox(const QString& icon, const QColor& accent, const QString& label, const QString& value,
              const QString& caption = QString(), bool compact = false, QWidget* parent = nullptr);
    // A value joined from pieces and sizes, such as a size in the shown language.
    MetricBox(const QString& icon, const QColor& accent, const QString& label, const ComposedText& value,
              const QString& caption = QString(), bool compact = false, QWidget* parent = nullptr);

    void setValue(const QString& value);
    void setValue(const ComposedText& value);
    // A caption that agrees with the value ("1 элемент"), for a box built with a caption.
    void setCaption(const ComposedText& caption);

    // Lets the value take more lines, broken between words, rather than end in
    // an ellipsis; the tile then asks for the width of the value's longest word.
    void setValueWraps();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor accent_;
    QVBoxLayout* column_;
    AppText* value_;
    AppText* caption_ = nullptr;
};
