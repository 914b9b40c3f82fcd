#pragma once

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

#include "ui/components/composed_text.h"

class AppText;

// The window's message bar: one message at a time, at the bottom of the window,
// over its content but above the buttons there, for four seconds. A new message
// replaces the one shown.
class MessageBar : public QWidget {
    Q_OBJECT

  public:
    // Warning: the work was done only in part (amber-brown). Caution: a list
    // change that partly failed (the brighter amber of the startup list).
    enum class Kind { Plain, Success, Failure, Warning, Caution };

    static constexpr std::chrono::milliseconds kDuration{4000};
    static const QColor kSuccessColour;
    static const QColor kFailureColour;
    static const QColor kWarningColour;
    static const QColor kCautionColour;

    // Shows TEXT, already in the interface language, over the window holding CONTEXT.
    static void show(QWidget* context, const QString& text, Kind kind = Kind::Plain);
    // Shows TEXT in the language of the window holding CONTEXT, following its changes.
    static void show(QWidget* context, const ComposedText& text, Kind kind = Kind::Plain);
    // The message shown over the window holding CONTEXT; null when there is none.
    static MessageBar* shownOver(const QWidget* context);

    // The text as shown.
    QString text() const;
    Kind kind() const { return kind_; }
    QColor background() const;
    // How long the message stands.
    std::chrono::milliseconds duration() const { return timer_.intervalAsDuration(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    MessageBar(QWidget* window, const ComposedText& text, Kind kind);
    void place();
    // The top, in the window, of the shown buttons that AREA would cover; none when it covers none.
    std::optional<int> topOfButtonsUnder(const QRect& area) const;

    AppText* text_;
    Kind kind_;
    QTimer timer_;
};
