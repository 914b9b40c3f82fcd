#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <utility>

#include "ui/components/composed_text.h"
#include "ui/components/text_style.h"

class QFontMetricsF;

// The width of the widest piece of TEXT that a line may not break inside: a
// word, or one Chinese or Japanese character.
qreal widestUnbreakableWidth(const QFontMetricsF& metrics, const QString& text);

// The text element of every page: shows its Russian source text translated into
// the language of the nearest AppLocaleScope, and follows language changes.
// Values that must not be translated (file names, paths, numbers, user data,
// versions) are shown with translation off.
class AppText : public QWidget {
    Q_OBJECT

  public:
    enum class Overflow { Clip, Ellipsis };

    explicit AppText(const QString& text = QString(), QWidget* parent = nullptr);
    AppText(const QString& text, const TextStyle& style, QWidget* parent = nullptr);
    AppText(const ComposedText& text, const TextStyle& style, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    // A text joined from pieces, values and sizes, shown in the scope's language.
    void setText(const ComposedText& text);
    // What the widget shows: the translation when translation is on.
    QString displayedText() const { return displayed_; }
    // The lines drawn at the widget's width: wrapped, and the last one ending in
    // an ellipsis when the text does not fit and the overflow asks for one.
    QStringList shownLines() const { return visibleLines(contentsRect().width()); }
    // Whether the text is shown translated (an interface text) or as it is (a value).
    bool translates() const { return translate_ || composed_.has_value(); }
    Overflow overflow() const { return overflow_; }
    bool softWraps() const { return softWrap_; }

    void setTextStyle(const TextStyle& style);
    const TextStyle& textStyle() const { return style_; }
    void setAlignment(Qt::Alignment alignment);
    void setSoftWrap(bool softWrap);
    void setOverflow(Overflow overflow);
    // 0 for no limit.
    void setMaxLines(int maxLines);
    void setTranslate(bool translate);
    // One line cut with an ellipsis: the form of labels and cells.
    void setSingleLine();
    // A wrapping text that asks its layout for the width of its widest word
    // (up to where a line may break), so that no word is broken inside itself.
    void setKeepsWordsWhole(bool keepsWordsWhole);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return softWrap_; }
    int heightForWidth(int width) const override;

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont styledFont() const;
    qreal lineHeight() const;
    qreal widestWordWidth() const;
    // The lines shown within a width, the last one cut when the text overflows.
    QStringList visibleLines(qreal width) const;
    void retranslate();
    void relayout();

    QString text_;
    std::optional<ComposedText> composed_;
    QString displayed_;
    // Layouts ask for sizes far more often than texts change.
    mutable std::optional<QSize> sizeHint_;
    mutable std::optional<std::pair<int, int>> heightForWidth_;
    TextStyle style_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    bool softWrap_ = true;
    bool keepsWordsWhole_ = false;
    Overflow overflow_ = Overflow::Clip;
    int maxLines_ = 0;
    bool translate_ = true;
};
