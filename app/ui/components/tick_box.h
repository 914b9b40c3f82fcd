#pragma once

#include <QAbstractButton>
#include <QRectF>

class QPainter;
struct AppTheme;

// Draws the tick box of the list pages: empty, ticked or partly ticked.
void paintTickBox(QPainter& painter, const QRectF& box, Qt::CheckState state, bool enabled,
                  const AppTheme& theme);
// Draws a round choice mark the same way: an outlined ring, filled with a dot
// in the theme's primary colour when selected.
void paintRadioMark(QPainter& painter, const QRectF& area, bool selected, bool enabled,
                    const AppTheme& theme);

// An 18-pixel tick box with an optional third, partly ticked state that only
// the program sets; a click on a partly ticked box ticks it.
class TickBox : public QAbstractButton {
    Q_OBJECT

  public:
    static constexpr int kSize = 18;

    explicit TickBox(QWidget* parent = nullptr);

    Qt::CheckState checkState() const { return state_; }
    // Changes the state without emitting stateChangedByUser.
    void setCheckState(Qt::CheckState state);

    QSize sizeHint() const override { return {kSize, kSize}; }

  signals:
    // The user clicked: the new tick (a partly ticked box becomes ticked).
    void toggledByUser(bool ticked);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

  private:
    Qt::CheckState state_ = Qt::Unchecked;
};
