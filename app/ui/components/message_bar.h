#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

#include "ui/components/composed_text.h"

class AppText;
class QHBoxLayout;

// The window's message bar: one message at a time, at the bottom of the window,
// over its content but above the buttons there, for four seconds. A new message
// replaces the one shown. A warning that must not pass unseen stays until the
// person closes it: a newer message then hides it only while it stands.
class MessageBar : public QWidget {
    Q_OBJECT

  public:
    // Warning: the work was done only in part (amber-brown). Caution: a list
    // change that partly failed (the brighter amber of the startup list).
    enum class Kind { Plain, Success, Failure, Warning, Caution };

    enum class Stay { Briefly, UntilClosed };

    static constexpr std::chrono::milliseconds kDuration{4000};
    static const QColor kSuccessColour;
    static const QColor kFailureColour;
    static const QColor kWarningColour;
    static const QColor kCautionColour;

    // Shows TEXT, already in the interface language, over the window holding CONTEXT.
    static void show(QWidget* context, const QString& text, Kind kind = Kind::Plain,
                     Stay stay = Stay::Briefly);
    // Shows TEXT in the language of the window holding CONTEXT, following its changes.
    static void show(QWidget* context, const ComposedText& text, Kind kind = Kind::Plain,
                     Stay stay = Stay::Briefly);
    // The message shown over the window holding CONTEXT; null when there is none.
    static MessageBar* shownOver(const QWidget* context);

    // The text as shown.
    QString text() const;
    Kind kind() const { return kind_; }
    QColor background() const;
    Stay stay() const { return stay_; }
    // How long the message stands; none when it stays until it is closed.
    std::optional<std::chrono::milliseconds> duration() const {
        if (stay_ == Stay::UntilClosed) return std::nullopt;
        return timer_.intervalAsDuration();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    MessageBar(QWidget* window, const ComposedText& text, Kind kind, Stay stay);
    void addCloseButton(QHBoxLayout* row, const QColor& colour);
    void place();
    // Goes, and shows again the newest message that waits to be closed.
    void retire();
    // The top, in the window, of the shown buttons that AREA would cover; none when it covers none.
    std::optional<int> topOfButtonsUnder(const QRect& area) const;

    AppText* text_;
    Kind kind_;
    Stay stay_;
    bool retired_ = false;
    QTimer timer_;
};
