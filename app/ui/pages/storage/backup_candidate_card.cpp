#include "ui/pages/storage/backup_candidate_card.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/progress_ring.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kFiguresWidth = 126;

TextStyle backupCardStyle(qreal size, bool semibold, std::optional<QColor> colour = std::nullopt) {
    TextStyle style = semibold ? TextStyle{} : muted(size);
    style.fontSize = size;
    if (semibold) style.weight = QFont::DemiBold;
    if (colour) {
        style.colour = colour;
        style.opacity = 1;
    }
    return style;
}

AppText* backupCardValue(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(text, style, parent);
    label->setTranslate(false);
    label->setSingleLine();
    label->setOverflow(AppText::Overflow::Ellipsis);
    return label;
}

}  // namespace

BackupCandidateCard::BackupCandidateCard(const BackupCandidate& candidate, Flags flags,
                                         std::function<void(bool)> onSelect, std::function<void()> onOpen,
                                         QWidget* parent)
    : QWidget(parent), iconName_(iconFor(candidate.kind)) {
    const QColor risk = riskColour(candidate.risk);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);

    tickBox_ = new TickBox(this);
    tickBox_->setCheckState(flags.selected ? Qt::Checked : Qt::Unchecked);
    tickBox_->setEnabled(flags.enabled && candidate.recoverable);
    connect(tickBox_, &TickBox::toggledByUser, this, [onSelect](bool ticked) { onSelect(ticked); });
    row->addWidget(tickBox_);

    auto* icon = new MaterialIconView(iconName_, 26, this);
    icon->setColour(risk);
    row->addWidget(icon);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    texts->addWidget(backupCardValue(displayFileName(candidate.path), backupCardStyle(13, true), this));
    // The bridge describes the item in Russian, like the interface's own texts.
    texts->addWidget(new AppText(candidate.purpose, muted(11), this));
    texts->addWidget(backupCardValue(displayPath(candidate.path), muted(10), this));
    row->addLayout(texts, 1);

    openButton_ = new QToolButton(this);
    openButton_->setAutoRaise(true);
    openButton_->setEnabled(flags.enabled);
    openButton_->setIconSize(QSize(20, 20));
    if (flags.opening) {
        auto* ring = new ProgressRing(18, 2, openButton_);
        ring->move(3, 3);
        openButton_->setFixedSize(24, 24);
    } else {
        bindTranslation(openButton_, [button = openButton_] {
            button->setIcon(
                MaterialIcons::icon(QStringLiteral("folder_open"), AppTheme::of(button).text, 20));
        });
    }
    bindTranslation(openButton_, [button = openButton_] {
        button->setToolTip(AppLocaleScope::translate(button, QStringLiteral("Открыть расположение")));
    });
    connect(openButton_, &QToolButton::clicked, this, [onOpen] { onOpen(); });
    row->addWidget(openButton_);

    auto* figures = new QVBoxLayout();
    figures->setSpacing(3);
    auto* size = backupCardValue(QString(), backupCardStyle(13, true), this);
    size->setText(ComposedText::size(candidate.sizeBytes));
    figures->addWidget(size);
    auto* date = backupCardValue(dateLabel(candidate.modifiedAtMs), muted(10), this);
    date->setTranslate(candidate.modifiedAtMs <= 0);
    figures->addWidget(date);
    auto* use = new AppText(
        candidate.recoverable ? QStringLiteral("Проверьте перед удалением") : QStringLiteral("Только анализ"),
        backupCardStyle(9.5, false, risk), this);
    use->setSingleLine();
    figures->addWidget(use);
    for (int index = 0; index < figures->count(); ++index) {
        if (auto* text = qobject_cast<AppText*>(figures->itemAt(index)->widget())) {
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    auto* figuresBox = new QWidget(this);
    figuresBox->setFixedWidth(kFiguresWidth);
    figuresBox->setLayout(figures);
    figures->setContentsMargins(0, 0, 0, 0);
    row->addWidget(figuresBox);
}

QString BackupCandidateCard::iconFor(const QString& kind) {
    const QString lower = kind.toLower();
    if (lower == QLatin1String("dmg") || lower == QLatin1String("iso")) return QStringLiteral("album");
    if (lower == QLatin1String("vmdk") || lower == QLatin1String("vdi") || lower == QLatin1String("qcow2")) {
        return QStringLiteral("memory");
    }
    if (lower == QLatin1String("zip") || lower == QLatin1String("7z")) return QStringLiteral("archive");
    return QStringLiteral("folder_copy");
}

QColor BackupCandidateCard::riskColour(const QString& risk) {
    if (risk == QLatin1String("low")) return QColor(0x22, 0xC7, 0x79);
    if (risk == QLatin1String("high")) return QColor(0xFF, 0x53, 0x53);
    return QColor(0xFF, 0xB2, 0x3D);
}

QString BackupCandidateCard::dateLabel(qint64 modifiedAtMs) {
    if (modifiedAtMs <= 0) return QStringLiteral("Дата неизвестна");
    return QDateTime::fromMSecsSinceEpoch(modifiedAtMs).toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
}

void BackupCandidateCard::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(theme.text, 0.1), 1));
    painter.setBrush(withOpacity(theme.text, theme.isDark ? 0.035 : 0.02));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
}
