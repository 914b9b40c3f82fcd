#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "l10n/format_bytes.h"
#include "l10n/sentence_template.h"

class QWidget;

// A text joined at run time from Russian pieces, which are translated, and
// values (versions, host names, paths), which are shown as they are: translated
// whole, a value could lose words that look like interface texts. Sizes are
// kept as byte counts and written in the language they are shown in.
class ComposedText {
  public:
    ComposedText() = default;
    // One piece.
    explicit ComposedText(const QString& piece) { add(piece); }
    // One size.
    static ComposedText size(qint64 bytes, ByteStyle style = ByteStyle::Rounded);
    // One sentence, translated as one and then filled.
    explicit ComposedText(const SentenceTemplate& sentence) { add(sentence); }

    ComposedText& add(const QString& piece);
    ComposedText& addValue(const QString& value);
    ComposedText& addSize(qint64 bytes, ByteStyle style = ByteStyle::Rounded);
    ComposedText& add(const SentenceTemplate& sentence);
    // A day, or a day and its time, written in the date form of the language
    // it is shown in.
    ComposedText& addDate(const QDateTime& moment);
    ComposedText& addDateTime(const QDateTime& moment);
    // TEXT as pieces, keeping every occurrence of one of VALUES as a value.
    ComposedText& addWithValues(const QString& text, const QStringList& values);
    // The parts of OTHER after these.
    ComposedText& append(const ComposedText& other);

    // The Russian text.
    QString source() const;
    // The text in the language of the widget's scope.
    QString shownIn(const QWidget* context) const;

  private:
    enum class Kind { Piece, Value, Size, Sentence, Date, DateTime };
    struct Part {
        QString text;
        Kind kind;
        qint64 bytes = 0;
        ByteStyle style = ByteStyle::Rounded;
        SentenceTemplate sentence;
        QDateTime moment;
    };
    QList<Part> parts_;
};
