/*
 * Shows one backup candidate as a card whose widgets are built once and refilled by
 * showCandidate(). The constructor lays the parts out from left to right and wires the tick box
 * and the reveal button to two callbacks. Neither callback says which candidate is meant: the
 * owner asks candidate(), which holds the one shown last. The reveal button has two looks, a
 * folder icon or a running ring, and showOpening() switches between them from the opening_ flag.
 */
#include "ui/pages/storage/backup_candidate_card.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/progress_ring.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/value_line.h"

namespace {

constexpr int kFiguresWidth = 126;

}  // namespace

// Both callbacks are called without a test, so the caller must pass real functions; an empty
// std::function throws when called.
BackupCandidateCard::BackupCandidateCard(std::function<void(bool)> onSelect, std::function<void()> onOpen,
                                         QWidget* parent)
    : QWidget(parent) {
    QHBoxLayout* row = rowLayout(this, 12, {14, 12, 14, 12});
    tickBox_ = new TickBox(this);
    connect(tickBox_, &TickBox::toggledByUser, this, [onSelect](bool ticked) { onSelect(ticked); });
    row->addWidget(tickBox_);
    icon_ = new MaterialIconView(QString(), 26, this);
    row->addWidget(icon_);
    buildTexts(row);
    buildOpenButton(row);
    // The connection has to follow buildOpenButton(), which creates the button.
    connect(openButton_, &QToolButton::clicked, this, [onOpen] { onOpen(); });
    buildFigures(row);
}

void BackupCandidateCard::buildTexts(QHBoxLayout* row) {
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    name_ = valueLine(QString(), semibold(13), this);
    texts->addWidget(name_);
    // The bridge describes the item in Russian, like the interface's own texts.
    purpose_ = new AppText(QString(), muted(11), this);
    texts->addWidget(purpose_);
    path_ = valueLine(QString(), muted(10), this);
    texts->addWidget(path_);
    // The stretch gives this column all the spare width, while the figures column keeps its fixed
    // one.
    row->addLayout(texts, 1);
}

void BackupCandidateCard::buildOpenButton(QHBoxLayout* row) {
    openButton_ = new QToolButton(this);
    openButton_->setAutoRaise(true);
    openButton_->setIconSize(QSize(20, 20));
    openingRing_ = new ProgressRing(18, 2, openButton_);
    // Centres the 18 pixel ring in the 24 pixel button that showOpening() sets: (24 - 18) / 2 = 3.
    // The three numbers have to change together.
    openingRing_->move(3, 3);
    openingRing_->hide();
    // Goes through showOpening() with the kept flag, so refreshing the tooltip and icon does not
    // end a ring that is running.
    bindTranslation(openButton_, [this] { showOpening(opening_); });
    row->addWidget(openButton_);
}

void BackupCandidateCard::buildFigures(QHBoxLayout* row) {
    auto* figures = new QVBoxLayout();
    figures->setSpacing(3);
    size_ = valueLine(QString(), semibold(13), this);
    figures->addWidget(size_);
    date_ = valueLine(QString(), muted(10), this);
    figures->addWidget(date_);
    // The column is narrow: a long advice takes a second line rather than losing its end.
    use_ = new AppText(QString(), muted(9.5), this);
    use_->setKeepsWordsWhole(true);
    figures->addWidget(use_);
    for (AppText* text : {size_, date_, use_}) text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A fixed width for the box makes the figures line up from card to card, whatever the length
    // of the texts.
    auto* figuresBox = new QWidget(this);
    figuresBox->setFixedWidth(kFiguresWidth);
    figuresBox->setLayout(figures);
    figures->setContentsMargins(0, 0, 0, 0);
    row->addWidget(figuresBox);
}

void BackupCandidateCard::showCandidate(const BackupCandidate& candidate, Flags flags) {
    candidate_ = candidate;
    const QColor risk = riskColour(candidate.risk);
    iconName_ = iconFor(candidate.kind);
    tickBox_->setCheckState(flags.selected ? Qt::Checked : Qt::Unchecked);
    // A candidate that is not recoverable cannot be ticked even while the page is idle; its last
    // line then reads "Только анализ".
    tickBox_->setEnabled(flags.enabled && candidate.recoverable);
    icon_->setName(iconName_);
    icon_->setColour(risk);
    name_->setText(displayFileName(candidate.path));
    purpose_->setText(candidate.purpose);
    path_->setText(displayPath(candidate.path));
    openButton_->setEnabled(flags.enabled);
    showOpening(flags.opening);
    size_->setText(ComposedText::size(candidate.sizeBytes));
    date_->setText(dateLabel(candidate.modifiedAtMs));
    // The colour is part of the text style, so the whole style is set again for each candidate; a
    // refilled card would otherwise keep the previous risk colour.
    use_->setTextStyle(TextStyle{.fontSize = 9.5, .colour = risk});
    use_->setText(candidate.recoverable ? QStringLiteral("Проверьте перед удалением")
                                        : QStringLiteral("Только анализ"));
}

void BackupCandidateCard::showOpening(bool opening) {
    opening_ = opening;
    openingRing_->setVisible(opening);
    if (opening) {
        openButton_->setIcon(QIcon());
        openButton_->setFixedSize(24, 24);
    } else {
        // setFixedSize() pins both the minimum and the maximum size, so both are released here.
        // Otherwise the button would stay at 24 by 24 after the first reveal.
        openButton_->setMinimumSize(0, 0);
        openButton_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        openButton_->setIcon(
            MaterialIcons::icon(QStringLiteral("folder_open"), AppTheme::of(openButton_).text, 20));
    }
    openButton_->setToolTip(AppLocaleScope::translate(openButton_, QStringLiteral("Открыть расположение")));
}

// "ISO" and "iso" both give "album". A kind that is not listed, an empty one included, falls
// through to "folder_copy".
QString BackupCandidateCard::iconFor(const QString& kind) {
    const QString lower = kind.toLower();
    if (lower == QLatin1String("dmg") || lower == QLatin1String("iso")) return QStringLiteral("album");
    if (lower == QLatin1String("vmdk") || lower == QLatin1String("vdi") || lower == QLatin1String("qcow2")) {
        return QStringLiteral("memory");
    }
    if (lower == QLatin1String("zip") || lower == QLatin1String("7z")) return QStringLiteral("archive");
    return QStringLiteral("folder_copy");
}

// Unlike iconFor(), this compares the case as it stands, so "High" is not "high" and gets amber
// like any unknown risk.
QColor BackupCandidateCard::riskColour(const QString& risk) {
    if (risk == QLatin1String("low")) return accent::green;
    if (risk == QLatin1String("high")) return accent::red;
    return accent::amber;
}

ComposedText BackupCandidateCard::dateLabel(qint64 modifiedAtMs) {
    // Zero and negative times count as unknown, so a missing time is not shown as a date around
    // 1970.
    if (modifiedAtMs <= 0) return ComposedText(QStringLiteral("Дата неизвестна"));
    return ComposedText().addDate(QDateTime::fromMSecsSinceEpoch(modifiedAtMs));
}

void BackupCandidateCard::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(theme.text, 0.1), 1));
    painter.setBrush(withOpacity(theme.text, theme.isDark ? 0.035 : 0.02));
    // The half-pixel inset centres the one-pixel outline on pixel centres inside the widget: for a
    // width of 400 it runs from 0.5 to 399.5, so no side is cut off or blurred.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}
