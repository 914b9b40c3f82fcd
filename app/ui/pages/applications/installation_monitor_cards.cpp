#include "ui/pages/applications/installation_monitor_cards.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/components/app_text.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/pages/applications/installation_monitor_page.h"

namespace {

const QColor kLiveGreen(0x22, 0xC7, 0x79);
const QColor kReadyBlue(0x2F, 0x9C, 0xFF);
const QColor kAlertRed(0xEF, 0x44, 0x44);

TextStyle colouredText(const QColor& colour, qreal fontSize = 0) {
    TextStyle style;
    style.colour = colour;
    style.fontSize = fontSize;
    return style;
}

struct ChangeLook {
    QString icon;
    QColor colour;
    QString label;
};

ChangeLook lookOf(InstallationChangeKind kind) {
    switch (kind) {
        case InstallationChangeKind::Installed:
            return {QStringLiteral("add_circle_outline"), kLiveGreen, QStringLiteral("Установлено")};
        case InstallationChangeKind::Removed:
            return {QStringLiteral("remove_circle_outline"), kAlertRed, QStringLiteral("Удалено")};
        case InstallationChangeKind::Updated:
            break;
    }
    return {QStringLiteral("update"), kReadyBlue, QStringLiteral("Обновлено")};
}

QString versionsText(const InstallationChange& change) {
    switch (change.kind) {
        case InstallationChangeKind::Installed:
            return change.currentVersion;
        case InstallationChangeKind::Removed:
            return change.previousVersion;
        case InstallationChangeKind::Updated:
            break;
    }
    return change.previousVersion + QStringLiteral(" → ") + change.currentVersion;
}

// A text shown as it is: a name, a version, a count.
AppText* monitorCardText(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(text, style, parent);
    label->setTranslate(false);
    return label;
}

QWidget* statusHeading(const InstallationMonitorPageState& state, QWidget* parent) {
    auto* heading = new QWidget(parent);
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QColor colour = state.live ? kLiveGreen : kReadyBlue;
    auto* icon =
        new MaterialIconView(state.live ? QStringLiteral("radar") : QStringLiteral("history"), 24, heading);
    icon->setColour(colour);
    row->addWidget(icon);
    const QString title = state.live     ? QStringLiteral("Мониторинг активен")
                          : state.result ? QStringLiteral("Мониторинг готов")
                                         : QStringLiteral("Исходная точка ещё не создана");
    TextStyle style;
    style.fontSize = 16;
    style.weight = QFont::DemiBold;
    auto* text = new AppText(title, style, heading);
    text->setObjectName(QStringLiteral("monitorHeading"));
    row->addWidget(text, 1);
    return heading;
}

QWidget* changeRow(const InstallationChange& change, QWidget* parent) {
    const ChangeLook look = lookOf(change.kind);
    auto* rowWidget = new QWidget(parent);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    auto* icon = new MaterialIconView(look.icon, 22, rowWidget);
    icon->setColour(look.colour);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    TextStyle nameStyle;
    nameStyle.fontSize = 13;
    nameStyle.weight = QFont::DemiBold;
    AppText* name = monitorCardText(change.name, nameStyle, rowWidget);
    name->setSingleLine();
    texts->addWidget(name);
    AppText* versions = monitorCardText(versionsText(change), muted(11), rowWidget);
    versions->setSingleLine();
    texts->addWidget(versions);
    row->addLayout(texts, 1);
    auto* label = new AppText(look.label, colouredText(look.colour, 12), rowWidget);
    label->setSingleLine();
    row->addWidget(label, 0, Qt::AlignVCenter);
    return rowWidget;
}

}  // namespace

QString installationMonitorTimeText(InstallationMonitorTime time) {
    using namespace std::chrono;
    const qint64 micros = time.time_since_epoch().count();
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(time).time_since_epoch().count());
    QString text = local.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const qint64 microDigits = ((micros % 1000) + 1000) % 1000;
    if (microDigits != 0) text += QStringLiteral("%1").arg(microDigits, 3, 10, QLatin1Char('0'));
    return text;
}

QWidget* installationMonitorStatusCard(const InstallationMonitorPageState& state) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(statusHeading(state, content));
    column->addWidget(new AppText(
        QStringLiteral("Kalvor сравнивает подтверждённый системный список приложений и фиксирует установки, "
                       "удаления и смену версии. В режиме наблюдения проверка выполняется каждые 20 секунд, "
                       "пока открыта эта страница."),
        TextStyle{}, content));
    if (state.result) {
        const ComposedText line = ComposedText(QStringLiteral("Приложений: "))
                                      .addValue(QString::number(state.result->applicationCount))
                                      .add(QStringLiteral(" · Последняя проверка: "))
                                      .addValue(installationMonitorTimeText(state.result->checkedAt));
        AppText* status = composedLabel(line, muted(12), content);
        status->setObjectName(QStringLiteral("monitorStatusLine"));
        column->addWidget(status);
    }
    if (state.busy) {
        auto* bar = new QProgressBar(content);
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(5);
        column->addWidget(bar);
    }
    if (state.error) {
        auto* error = new AppText(*state.error, colouredText(kAlertRed), content);
        error->setObjectName(QStringLiteral("monitorError"));
        column->addWidget(error);
    }
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("monitorStatus"));
    return card;
}

QWidget* installationChangesCard(const std::optional<InstallationMonitorResult>& result) {
    const QList<InstallationChange> changes = result ? result->changes : QList<InstallationChange>();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (changes.isEmpty()) {
        column->addWidget(
            new AppText(QStringLiteral("После исходной точки изменений не обнаружено."), muted(12), content));
    }
    for (const InstallationChange& change : changes) column->addWidget(changeRow(change, content));
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("monitorChanges"));
    card->setIcon(QStringLiteral("change_history"));
    const ComposedText title = ComposedText(QStringLiteral("Последние обнаруженные изменения ("))
                                   .addValue(QString::number(changes.size()))
                                   .add(QStringLiteral(")"));
    bindTranslation(card, [card, title] { card->setTitle(title.shownIn(card), false); });
    return card;
}
