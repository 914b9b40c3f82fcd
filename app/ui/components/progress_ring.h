#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "ui/components/composed_text.h"

class AppText;
class MaterialIconView;
class QVBoxLayout;

// A round gauge: a faint full track and an arc for a fraction of 0..1, or a
// turning arc while the fraction is unknown. Its centre holds a text or an icon.
// Turns on a plain timer while visible, like BusySpinner.
class ProgressRing : public QWidget {
    Q_OBJECT

  public:
    ProgressRing(int diameter, int stroke, QWidget* parent = nullptr);

    // None turns the arc.
    void setFraction(std::optional<qreal> fraction);
    std::optional<qreal> fraction() const { return fraction_; }
    // Without a colour of its own it takes the theme's primary colour.
    void setColour(const QColor& colour);
    // A Russian source text shown translated unless TRANSLATE is off.
    void setCentreText(const QString& text, qreal fontSize, bool translate = false);
    void setCentreText(const ComposedText& text, qreal fontSize);
    void setCentreIcon(const QString& icon, int size);
    QString centreText() const;
    QString centreIcon() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void showCentreText(qreal fontSize);
    void updateTimer();

    int stroke_;
    std::optional<qreal> fraction_;
    std::optional<QColor> colour_;
    QTimer timer_;
    int angle_ = 0;
    AppText* text_;
    MaterialIconView* icon_;
};
