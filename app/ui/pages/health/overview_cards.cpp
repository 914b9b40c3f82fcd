#include "ui/pages/health/overview_cards.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_label.h"
#include "ui/components/fill_bar.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/progress_ring.h"
#include "ui/components/status_pill.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/pages/health/overview_page.h"

namespace {

const QColor kCyan(0x14, 0xB8, 0xF1);
const QColor kBlue(0x2F, 0x9C, 0xFF);
const QColor kViolet(0x8B, 0x5C, 0xF6);
const QColor kGreen(0x22, 0xC7, 0x79);
const QColor kAmber(0xF5, 0x9E, 0x0B);
const QColor kGrey(0x8A, 0x94, 0xA6);
constexpr int kRingDiameter = 132;
constexpr int kRingAnimationMilliseconds = 1050;

TextStyle sized(qreal size, std::optional<QFont::Weight> weight = std::nullopt) {
    TextStyle style;
    style.fontSize = size;
    style.weight = weight;
    return style;
}

QWidget* cardLoading() {
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("cardLoading"));
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(new BusySpinner(24, holder), 0, Qt::AlignCenter);
    column->addStretch(1);
    holder->setMinimumHeight(90);
    return holder;
}

// A text link in the theme's accent, in its readable variant, read from the
// palette each time it paints: it follows the window it is put into and every
// theme switch (a style sheet would keep the palette it was first polished with).
class OverviewLinkButton : public QPushButton {
  public:
    OverviewLinkButton() {
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        setFont(bold);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override {
        return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(2 * kPaddingX, 2 * kPaddingY);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont shown = font();
        shown.setUnderline(hasFocus() || underMouse());
        painter.setFont(shown);
        const AppTheme theme = AppTheme::of(this);
        painter.setPen(theme.readable(theme.primary));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

  private:
    static constexpr int kPaddingX = 6;
    static constexpr int kPaddingY = 2;
};

QPushButton* textButton(const QString& text, std::function<void()> action) {
    auto* button = new OverviewLinkButton();
    bindTranslation(button, [button, text] { button->setText(AppLocaleScope::translate(button, text)); });
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

QToolButton* iconButton(const QString& icon, const QString& tooltip, std::function<void()> action) {
    auto* button = new QToolButton();
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    bindTranslation(button, [button, icon, tooltip] {
        button->setToolTip(AppLocaleScope::translate(button, tooltip));
        button->setIcon(MaterialIcons::icon(icon, AppTheme::of(button).text, 20));
    });
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

// A box with a thin rounded border in the theme's text colour.
class FramedBox : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(AppTheme::of(this).text, 0.18), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    }
};

// The score gauge: fills to the score over 1050 ms with the percentage in its
// centre, the level below.
class HealthRing : public QWidget {
  public:
    HealthRing(const HealthAssessment& assessment, QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        ring_ = new ProgressRing(kRingDiameter, 11, this);
        ring_->setObjectName(QStringLiteral("healthRing"));
        ring_->setColour(kCyan);
        column->addWidget(ring_, 0, Qt::AlignHCenter);
        auto* level = new AppText(assessment.level(), sized(13, QFont::DemiBold), this);
        level->setObjectName(QStringLiteral("healthLevel"));
        level->setAlignment(Qt::AlignCenter);
        column->addWidget(level);
        if (assessment.factors.isEmpty()) {
            ring_->setFraction(0.0);
            ring_->setCentreText(QStringLiteral("—"), 26);
            return;
        }
        const qreal target = assessment.score() / 100.0;
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(kRingAnimationMilliseconds);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        animation->setStartValue(0.0);
        animation->setEndValue(target);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { showFraction(value.toReal()); });
        showFraction(0.0);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

  private:
    void showFraction(qreal fraction) {
        ring_->setFraction(fraction);
        ring_->setCentreText(QString::number(std::lround(fraction * 100)) + QLatin1Char('%'), 26);
    }

    ProgressRing* ring_;
};

QWidget* legendLine(const QColor& colour, const QString& label, const ComposedText& value) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* dot = new QWidget(row);
    dot->setFixedSize(9, 9);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;").arg(colour.name()));
    layout->addWidget(dot);
    auto* labelText = new AppText(label, muted(12), row);
    labelText->setSingleLine();
    layout->addWidget(labelText, 1);
    auto* valueText = new AppText(value, sized(12, QFont::DemiBold), row);
    valueText->setSingleLine();
    layout->addWidget(valueText);
    return row;
}

QWidget* checkLine(const QString& text, const QString& name = QString()) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = new MaterialIconView(QStringLiteral("check_circle"), 16, row);
    icon->setColour(kGreen);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* label = new AppText(text, sized(12), row);
    if (!name.isEmpty()) label->setObjectName(name);
    layout->addWidget(label, 1);
    return row;
}

QWidget* volumeRow(const DiskItemResult& volume) {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("overviewVolumeRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* head = new QHBoxLayout();
    QString mount = volume.mount;
    mount.remove(QLatin1Char('\\'));
    auto* title = composedLabel(
        ComposedText(QStringLiteral("Локальный диск (")).addValue(mount).addValue(QStringLiteral(")")),
        sized(13, QFont::DemiBold), row);
    title->setSingleLine();
    head->addWidget(title, 1);
    auto* freeText = composedLabel(
        ComposedText::size(volume.availableBytes, ByteStyle::Answer).add(QStringLiteral(" свободно")),
        muted(12), row);
    freeText->setSingleLine();
    head->addWidget(freeText);
    column->addLayout(head);
    column->addWidget(new FillBar(volume.usedPercent / 100.0, kCyan, 8, row));
    auto* used = composedLabel(ComposedText(QStringLiteral("Использовано "))
                                   .addValue(QString::number(volume.usedPercent))
                                   .add(QStringLiteral("% из "))
                                   .addSize(volume.totalBytes, ByteStyle::Answer),
                               muted(11), row);
    used->setSingleLine();
    column->addWidget(used);
    return row;
}

QWidget* recommendationRow(const QString& icon, const QColor& colour, const QString& title,
                           const ComposedText& subtitle, std::function<void()> tap) {
    auto* content = new QWidget();
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* iconView = new MaterialIconView(icon, 22, content);
    iconView->setColour(colour);
    layout->addWidget(iconView);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleText = new AppText(title, sized(13, QFont::DemiBold), content);
    titleText->setSingleLine();
    texts->addWidget(titleText);
    auto* subtitleText = composedLabel(subtitle, muted(11), content);
    subtitleText->setSingleLine();
    texts->addWidget(subtitleText);
    layout->addLayout(texts, 1);
    auto* chevron = new MaterialIconView(QStringLiteral("chevron_right"), 20, content);
    chevron->setOpacity(0.5);
    layout->addWidget(chevron);
    auto* card = new ZCard(content);
    card->setPadding(10);
    card->setObjectName(QStringLiteral("recommendationRow"));
    card->setTapAction(std::move(tap));
    return card;
}

QWidget* checkDetail(const QString& label, const ComposedText& value, const QString& name) {
    auto* row = new QWidget();
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(new AppText(label, muted(11), row));
    auto* valueText = new AppText(value, sized(14, QFont::DemiBold), row);
    valueText->setObjectName(name);
    valueText->setSingleLine();
    layout->addWidget(valueText);
    return row;
}

}  // namespace

OverviewMetricCard::OverviewMetricCard(const QString& title, const QString& icon, const QColor& colour,
                                       const ComposedText& value, const QString& caption,
                                       std::function<void()> tap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("overviewMetric"));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* head = new QHBoxLayout();
    auto* titleText = new AppText(title, muted(12), content);
    titleText->setSingleLine();
    head->addWidget(titleText, 1);
    icon_ = new MaterialIconView(icon, 22, content);
    icon_->setColour(colour);
    head->addWidget(icon_);
    column->addLayout(head);
    value_ = new AppText(value, sized(22, QFont::DemiBold), content);
    value_->setObjectName(QStringLiteral("metricValue"));
    value_->setSingleLine();
    column->addWidget(value_);
    auto* captionText = new AppText(caption, muted(11), content);
    captionText->setObjectName(QStringLiteral("metricCaption"));
    captionText->setSingleLine();
    column->addWidget(captionText);
    column->addStretch(1);
    TextStyle more = sized(11, QFont::DemiBold);
    more.colour = colour;
    more.readableOnTheme = true;
    column->addWidget(new AppText(QStringLiteral("Подробнее"), more, content));
    auto* card = new ZCard(content, this);
    card->setTapAction(std::move(tap));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
}

void OverviewMetricCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool compact = event->size().width() < kCompactWidth;
    if (compact != compact_) applySize(compact);
}

void OverviewMetricCard::applySize(bool compact) {
    compact_ = compact;
    icon_->setFixedSize(compact ? 16 : 22, compact ? 16 : 22);
    value_->setTextStyle(sized(compact ? 16 : 22, QFont::DemiBold));
}

namespace OverviewCards {

QWidget* health(const OverviewPageState& state, std::function<void()> showDetails) {
    auto* trailing = new QWidget();
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(4);
    const bool live = state.readings.usesLiveData();
    QString badge = QStringLiteral("Анализ");
    QColor badgeColour = kGrey;
    if (!state.loading) {
        badge = live ? QStringLiteral("Система") : QStringLiteral("Резервный режим");
        badgeColour = live ? kGreen : kAmber;
    }
    auto* pill = new StatusPill(badge, badgeColour);
    pill->setObjectName(QStringLiteral("liveDataBadge"));
    trailingRow->addWidget(pill);
    if (!state.loading) {
        auto* info = iconButton(QStringLiteral("info_outline"), QStringLiteral("Почему такая оценка"),
                                std::move(showDetails));
        info->setObjectName(QStringLiteral("healthInfoButton"));
        trailingRow->addWidget(info);
    }
    QWidget* body = nullptr;
    if (state.loading) {
        body = cardLoading();
    } else {
        body = new QWidget();
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(22);
        row->addWidget(new HealthRing(state.readings.assessment(), body));
        auto* figures = new QVBoxLayout();
        figures->setSpacing(6);
        figures->addStretch(1);
        figures->addWidget(new AppText(QStringLiteral("Найдено для очистки"), muted(12), body));
        auto* total = new AppText(ComposedText::size(state.readings.cleanupBytes(), ByteStyle::Overview),
                                  sized(26, QFont::Bold), body);
        total->setObjectName(QStringLiteral("cleanupTotal"));
        figures->addWidget(total);
        figures->addWidget(
            legendLine(kCyan, QStringLiteral("Служебный мусор"),
                       ComposedText::size(state.readings.cleanupBytes(), ByteStyle::Overview)));
        figures->addWidget(
            legendLine(kBlue, QStringLiteral("Кэш браузеров"),
                       ComposedText::size(state.readings.browserBytes(), ByteStyle::Overview)));
        figures->addWidget(
            legendLine(kViolet, QStringLiteral("Автозагрузка"),
                       ComposedText().addValue(QString::number(state.readings.startupCount()))));
        figures->addStretch(1);
        row->addLayout(figures, 1);
    }
    auto* card =
        titledCard(body, QStringLiteral("Состояние системы"), QStringLiteral("monitor_heart"), trailing);
    card->setObjectName(QStringLiteral("healthCard"));
    return card;
}

QWidget* volumes(const OverviewPageState& state, const std::function<void(Page)>& openPage) {
    const QList<DiskItemResult> items =
        state.readings.volumes ? state.readings.volumes->items : QList<DiskItemResult>();
    const std::optional<QString> systemDrive = qEnvironmentVariableIsSet("SystemDrive")
                                                   ? std::optional(qEnvironmentVariable("SystemDrive"))
                                                   : std::nullopt;
    const bool low = systemVolumeIsLow(items, systemDrive);
    auto* action = textButton(low ? QStringLiteral("Найти крупные файлы") : QStringLiteral("Показать все"),
                              [openPage, low] { openPage(low ? Page::LargeFiles : Page::DiskHealth); });
    action->setObjectName(QStringLiteral("volumesAction"));
    QWidget* body = nullptr;
    if (state.loading) {
        body = cardLoading();
    } else if (items.isEmpty()) {
        body = new AppText(QStringLiteral("Диски не найдены"), muted(13));
        body->setObjectName(QStringLiteral("noVolumes"));
    } else {
        body = new QWidget();
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        for (qsizetype index = 0; index < std::min<qsizetype>(2, items.size()); ++index) {
            column->addWidget(volumeRow(items.at(index)));
        }
        column->addStretch(1);
    }
    return titledCard(body, QStringLiteral("Диски"), QStringLiteral("storage"), action);
}

QWidget* smartCleanup(bool loading, std::function<void()> start) {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(
        new AppText(QStringLiteral("Один запуск вместо переходов по разделам."), muted(12), body));
    for (const QString& line : {QStringLiteral("Поиск кэша и временных файлов"),
                                QStringLiteral("Выбор категорий и просмотр найденного"),
                                QStringLiteral("Cookie, история и сеансы — только по выбору"),
                                QStringLiteral("Корзина не выбирается автоматически")}) {
        column->addWidget(checkLine(line));
    }
    column->addWidget(new AppText(QStringLiteral("Пароли и автозаполнение защищены."), muted(11), body));
    column->addStretch(1);
    auto* button = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("auto_awesome"),
                                    QStringLiteral("Проверить и выбрать"), body);
    button->setObjectName(QStringLiteral("smartCleanupButton"));
    button->setEnabled(!loading);
    QObject::connect(button, &QAbstractButton::clicked, button, [start = std::move(start)] { start(); });
    column->addWidget(button);
    return titledCard(body, QStringLiteral("Умная очистка"), QStringLiteral("auto_awesome"));
}

QWidget* recommendations(const OverviewPageState& state, std::function<void()> showTemporaryFiles,
                         const std::function<void(Page)>& openPage) {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(recommendationRow(QStringLiteral("cleaning_services"), kCyan,
                                        QStringLiteral("Проверьте временные файлы"),
                                        ComposedText(QStringLiteral("Можно освободить "))
                                            .addSize(state.readings.cleanupBytes(), ByteStyle::Overview),
                                        std::move(showTemporaryFiles)));
    column->addWidget(recommendationRow(QStringLiteral("public"), kBlue,
                                        QStringLiteral("Очистите кэш браузеров"),
                                        ComposedText(QStringLiteral("Пароли и автозаполнение защищены")),
                                        [openPage] { openPage(Page::Browsers); }));
    column->addWidget(recommendationRow(QStringLiteral("rocket_launch"), kViolet,
                                        QStringLiteral("Проверьте автозагрузку"),
                                        ComposedText()
                                            .addValue(QString::number(state.readings.startupCount()))
                                            .add(QStringLiteral(" элементов найдено")),
                                        [openPage] { openPage(Page::Startup); }));
    column->addStretch(1);
    return titledCard(body, QStringLiteral("Рекомендации"), QStringLiteral("tips_and_updates"));
}

QWidget* lastCheck(const OverviewPageState& state, std::function<void()> refresh,
                   const std::function<void(Page)>& openPage) {
    auto* refreshButton =
        iconButton(QStringLiteral("refresh"), QStringLiteral("Обновить данные"), std::move(refresh));
    refreshButton->setObjectName(QStringLiteral("lastCheckRefresh"));
    refreshButton->setEnabled(!state.loading);
    QWidget* body = nullptr;
    if (state.loading) {
        body = cardLoading();
    } else {
        body = new QWidget();
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(18);
        auto* details = new QVBoxLayout();
        details->setSpacing(10);
        const OverviewReadings& readings = state.readings;
        const qsizetype checked = (readings.temporaryFiles ? readings.temporaryFiles->items.size() : 0) +
                                  (readings.browserCache ? readings.browserCache->items.size() : 0);
        details->addWidget(checkDetail(QStringLiteral("Дата"),
                                       ComposedText(OverviewFormat::time(state.lastCheck)),
                                       QStringLiteral("lastCheckDate")));
        details->addWidget(checkDetail(QStringLiteral("Проверено объектов"),
                                       ComposedText().addValue(QString::number(checked)),
                                       QStringLiteral("checkedObjects")));
        details->addWidget(checkDetail(QStringLiteral("Найдено"),
                                       ComposedText::size(readings.cleanupBytes(), ByteStyle::Overview),
                                       QStringLiteral("foundBytes")));
        details->addStretch(1);
        row->addLayout(details, 1);
        auto* box = new FramedBox();
        box->setObjectName(QStringLiteral("computerState"));
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(12, 10, 12, 10);
        boxColumn->setSpacing(6);
        boxColumn->addWidget(
            new AppText(QStringLiteral("Состояние компьютера"), sized(12, QFont::DemiBold), box));
        boxColumn->addWidget(checkLine(QStringLiteral("Диски доступны")));
        boxColumn->addWidget(checkLine(QStringLiteral("Опасные пути защищены")));
        boxColumn->addWidget(checkLine(readings.usesLiveData() ? QStringLiteral("Получены системные данные")
                                                               : QStringLiteral("Безопасный резервный режим"),
                                       QStringLiteral("dataStateLine")));
        boxColumn->addWidget(
            textButton(QStringLiteral("Открыть журнал"), [openPage] { openPage(Page::Journal); }), 0,
            Qt::AlignLeft);
        row->addWidget(box, 1);
    }
    return titledCard(body, QStringLiteral("Последняя проверка"), QStringLiteral("history"), refreshButton);
}

}  // namespace OverviewCards
