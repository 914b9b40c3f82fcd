/*
 * Shows translated text with its own line breaking, eliding and line height. retranslate() turns
 * the source into displayed_, and relayout() drops the cached sizes and asks for a new layout and
 * repaint. Setters and events lead to one or both of these, depending on what they change.
 * visibleLines() is the single place where lines are broken and cut; size hints count its lines
 * and paintEvent() draws them, so measuring and painting agree.
 */
#include "ui/components/app_text.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "l10n/app_locale_scope.h"

namespace {

// Stands in for an endless line when wrapping is off, since a QTextLine needs a finite width.
constexpr qreal kUnlimitedWidth = 1e7;

// QTextLayout breaks a line at the Unicode line separator but not at a newline. One character
// replaces one, so text positions stay the same.
QString withLineSeparators(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

}  // namespace

AppText::AppText(const QString& text, QWidget* parent) : AppText(text, TextStyle(), parent) {}

AppText::AppText(const QString& text, const TextStyle& style, QWidget* parent)
    : QWidget(parent), text_(text), style_(style) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Mouse events pass through to the widget underneath, so a text placed on a clickable parent
    // does not swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    retranslate();
    // retranslate() skips the layout when the shown text has not changed, as with an empty text,
    // so the size policy is set up here in any case.
    relayout();
}

AppText::AppText(const ComposedText& text, const TextStyle& style, QWidget* parent)
    : AppText(QString(), style, parent) {
    setText(text);
}

void AppText::setText(const QString& text) {
    // A composed text may have the same source and yet show something else, so it is replaced even
    // when the strings match.
    if (text == text_ && !composed_) return;
    composed_.reset();
    text_ = text;
    retranslate();
}

void AppText::setText(const ComposedText& text) {
    composed_ = text;
    text_ = text.source();
    retranslate();
}

void AppText::setTextStyle(const TextStyle& style) {
    style_ = style;
    relayout();
}

void AppText::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    // Alignment moves the lines without changing their breaks or the size, so a repaint is enough.
    update();
}

void AppText::setSoftWrap(bool softWrap) {
    softWrap_ = softWrap;
    relayout();
}

void AppText::setOverflow(Overflow overflow) {
    overflow_ = overflow;
    relayout();
}

void AppText::setMaxLines(int maxLines) {
    // Zero or less means no limit.
    maxLines_ = maxLines;
    relayout();
}

void AppText::setTranslate(bool translate) {
    translate_ = translate;
    // This has no visible effect on a composed text, which retranslate() shows through shownIn()
    // whatever the flag says.
    retranslate();
}

void AppText::setSingleLine() {
    softWrap_ = false;
    maxLines_ = 1;
    overflow_ = Overflow::Ellipsis;
    relayout();
}

void AppText::setKeepsWordsWhole(bool keepsWordsWhole) {
    keepsWordsWhole_ = keepsWordsWhole;
    relayout();
}

QFont AppText::styledFont() const { return style_.font(font()); }

qreal AppText::lineHeight() const {
    const QFont font = styledFont();
    // The style's line height is a factor of the font's pixel size: 14 pixels at 1.5 give 21.
    // QFontInfo supplies the pixel size even when the font was set in points.
    if (style_.lineHeight > 0) return QFontInfo(font).pixelSize() * style_.lineHeight;
    return std::ceil(QFontMetricsF(font).lineSpacing());
}

qreal widestUnbreakableWidth(const QFontMetricsF& metrics, const QString& text) {
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qreal widest = 0;
    qsizetype start = 0;
    // toNextBoundary() gives -1 past the end, which stops the loop; an empty text yields 0. "Free
    // up space" is measured as "Free", "up" and "space", each trimmed so that the space at a break
    // adds no width.
    for (qsizetype end = breaks.toNextBoundary(); end > 0; end = breaks.toNextBoundary()) {
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, end - start).trimmed()));
        start = end;
    }
    return widest;
}

qreal AppText::widestWordWidth() const {
    return widestUnbreakableWidth(QFontMetricsF(styledFont()), displayed_);
}

QStringList AppText::visibleLines(qreal width) const {
    const QString text = withLineSeparators(displayed_);
    QTextLayout layout(text, styledFont());
    QTextOption option;
    option.setWrapMode(softWrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    QStringList lines;
    int lastLineStart = 0;
    bool truncated = false;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The limit is tested after one more line has been created, because that line proves there
        // is text left over. With a limit of 2, the third line sets truncated and is not kept.
        if (maxLines_ > 0 && lines.size() == maxLines_) {
            truncated = true;
            break;
        }
        // The line's length is known only once its width is set, so this must come before the text
        // is read.
        line.setLineWidth(softWrap_ ? width : kUnlimitedWidth);
        lastLineStart = line.textStart();
        QString shown = text.mid(line.textStart(), line.textLength());
        if (shown.endsWith(QChar::LineSeparator)) shown.chop(1);
        // A wrapped line keeps the space it broke at; it is not drawn, so it must
        // not count towards the line's width either.
        while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);
        lines.append(shown);
    }
    layout.endLayout();
    if (overflow_ != Overflow::Ellipsis || lines.isEmpty()) return lines;

    const QFontMetricsF metrics(styledFont());
    if (truncated) {
        // The last shown line carries on with everything that did not fit.
        QString rest = text.mid(lastLineStart);
        // Eliding works on a single line, so later breaks become spaces: "One" and "Two" on
        // separate lines, limited to one, show as "One Two" if that fits.
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    for (QString& line : lines) {
        // Catches lines that are too wide without being cut by the limit, such as unwrapped ones.
        if (metrics.horizontalAdvance(line) > width) line = metrics.elidedText(line, Qt::ElideRight, width);
    }
    return lines;
}

QSize AppText::sizeHint() const {
    if (sizeHint_) return *sizeHint_;
    const QFontMetricsF metrics(styledFont());
    qreal width = 0;
    for (const QString& line : displayed_.split(QLatin1Char('\n'))) {
        width = qMax(width, metrics.horizontalAdvance(line));
    }
    // The spare pixel keeps rounding from wrapping a text that is given exactly its hinted width.
    const int contentWidth = static_cast<int>(std::ceil(width)) + 1;
    const int lines = static_cast<int>(visibleLines(contentWidth).size());
    // At least one line is counted, so an empty text keeps its line's height. Two lines of 21
    // pixels give 42, plus the margins.
    sizeHint_ = QSize(contentWidth, static_cast<int>(std::ceil(qMax(1, lines) * lineHeight())))
                    .grownBy(contentsMargins());
    return *sizeHint_;
}

QSize AppText::minimumSizeHint() const {
    // Text that neither wraps nor elides has no way to use less room, so its full size is the
    // minimum.
    if (overflow_ != Overflow::Ellipsis && !softWrap_) return sizeHint();
    const QFontMetricsF metrics(styledFont());
    const qreal least =
        softWrap_ && keepsWordsWhole_ ? widestWordWidth() + 1 : metrics.horizontalAdvance(QChar(0x2026));
    const int width = static_cast<int>(std::ceil(least));
    return QSize(width, static_cast<int>(std::ceil(lineHeight()))).grownBy(contentsMargins());
}

int AppText::heightForWidth(int width) const {
    // Just the last width asked for is remembered; relayout() clears it whenever the lines could
    // differ.
    if (heightForWidth_ && heightForWidth_->first == width) return heightForWidth_->second;
    const QMargins margins = contentsMargins();
    const qreal contentWidth = qMax(1, width - margins.left() - margins.right());
    const int lines = static_cast<int>(visibleLines(contentWidth).size());
    const int height =
        static_cast<int>(std::ceil(qMax(1, lines) * lineHeight())) + margins.top() + margins.bottom();
    heightForWidth_ = std::make_pair(width, height);
    return height;
}

bool AppText::event(QEvent* event) {
    // A text built before it joined its window learns the window's language here.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Polish ||
        event->type() == QEvent::Show) {
        retranslate();
    }
    // Both cached sizes include the margins, so a change of margins makes them stale.
    if (event->type() == QEvent::ContentsRectChange) relayout();
    return QWidget::event(event);
}

void AppText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::FontChange) relayout();
    QWidget::changeEvent(event);
}

void AppText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(styledFont());
    painter.setPen(style_.colourIn(palette()));
    const QRectF area = contentsRect();
    const QStringList lines = visibleLines(area.width());
    const qreal height = lineHeight();
    const qreal blockHeight = height * lines.size();
    qreal top = area.top();
    // In an area 60 pixels high, two lines of 21 start (60 - 42) / 2 = 9 pixels down.
    if (alignment_ & Qt::AlignVCenter) top += (area.height() - blockHeight) / 2;
    if (alignment_ & Qt::AlignBottom) top += area.height() - blockHeight;
    const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        painter.drawText(QRectF(area.left(), top, area.width(), height), horizontal | Qt::AlignVCenter, line);
        top += height;
    }
}

void AppText::retranslate() {
    const QString displayed = composed_    ? composed_->shownIn(this)
                              : translate_ ? AppLocaleScope::translate(this, text_)
                                           : text_;
    // Showing and reparenting come through here often, so an unchanged text must not set off a new
    // layout.
    if (displayed == displayed_) return;
    displayed_ = displayed;
    relayout();
}

void AppText::relayout() {
    // The caches are cleared first, because the calls below make the parent layout ask for sizes
    // again.
    sizeHint_.reset();
    heightForWidth_.reset();
    QSizePolicy policy = sizePolicy();
    // Layouts consult heightForWidth() only if the policy says so, and the height depends on the
    // width only while the text wraps.
    policy.setHeightForWidth(softWrap_);
    setSizePolicy(policy);
    updateGeometry();
    update();
}
