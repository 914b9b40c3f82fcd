#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// A text joined at run time from Russian pieces, which are translated, and
// values (versions, host names, paths), which are shown as they are: translated
// whole, a value could lose words that look like interface texts.
class ComposedText {
  public:
    ComposedText() = default;
    // One piece.
    explicit ComposedText(const QString& piece) { add(piece); }

    ComposedText& add(const QString& piece);
    ComposedText& addValue(const QString& value);
    // TEXT as pieces, keeping every occurrence of one of VALUES as a value.
    ComposedText& addWithValues(const QString& text, const QStringList& values);

    // The Russian text.
    QString source() const;
    // The text in the language of the widget's scope.
    QString shownIn(const QWidget* context) const;

  private:
    struct Part {
        QString text;
        bool translated;
    };
    QList<Part> parts_;
};
