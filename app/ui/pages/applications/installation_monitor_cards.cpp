/*
 * Draws the two cards of the installation monitor: its status and the list of detected changes.
 * Each card builds its widgets once in its constructor, and render() then pushes a new state into
 * them. For a change row, lookOf() turns the kind of change into an icon, a colour and a label,
 * while versionsText() picks the versions to show. Row widgets are kept between renders and
 * refilled, so whatever a row shows has to be set again every time.
 */
#include "ui/pages/applications/installation_monitor_cards.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/applications/installation_monitor_session.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/pages/applications/application_page_parts.h"

namespace {

const QColor kAlertRed(0xEF, 0x44, 0x44);

TextStyle colouredText(const QColor& colour, qreal fontSize = 0) {
    return TextStyle{.fontSize = fontSize, .colour = colour};
}

struct ChangeLook {
    QString icon;
    QColor colour;
    QString label;
};

// Updated leaves the switch and takes the return below it, which also covers a value outside the
// enumerators, so every path returns a look. As there is no default case, a compiler that warns
// about unhandled enumerators can point here when a kind is added.
ChangeLook lookOf(InstallationChangeKind kind) {
    switch (kind) {
        case InstallationChangeKind::Installed:
            return {QStringLiteral("add_circle_outline"), accent::green, QStringLiteral("Установлено")};
        case InstallationChangeKind::Removed:
            return {QStringLiteral("remove_circle_outline"), kAlertRed, QStringLiteral("Удалено")};
        case InstallationChangeKind::Updated:
            break;
    }
    return {QStringLiteral("update"), accent::blue, QStringLiteral("Обновлено")};
}

// A one-sided change shows the one version that makes sense for it: the new one for an
// installation, the old one for a removal. An update from 1.2 to 1.3 gives "1.2 → 1.3"; the arrow
// is added even if one of the two is empty.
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
    // Without this, an application whose name happens to equal a Russian source text could be
    // shown translated.
    label->setTranslate(false);
    return label;
}

}  // namespace

// One detected change: what happened, to which application, with its versions.
class InstallationChangeRow : public QWidget {
  public:
    // The label on the right is a plain AppText, not a monitorCardText(), because it holds a
    // Russian source text that has to follow the language. The name and the versions come from the
    // system and stay as they are.
    explicit InstallationChangeRow(QWidget* parent)
        : QWidget(parent),
          icon_(new MaterialIconView(QString(), 22, this)),
          name_(monitorCardText(QString(), semibold(13), this)),
          versions_(monitorCardText(QString(), muted(11), this)),
          label_(new AppText(QString(), colouredText(accent::blue, 12), this)) {
        auto* row = rowLayout(this, 12, {0, 4, 0, 4});
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        auto* texts = columnLayout(nullptr, 2);
        name_->setSingleLine();
        texts->addWidget(name_);
        versions_->setSingleLine();
        texts->addWidget(versions_);
        // The stretch gives the spare width to the texts, which pushes the label to the right
        // edge.
        row->addLayout(texts, 1);
        label_->setSingleLine();
        row->addWidget(label_, 0, Qt::AlignVCenter);
    }

    // A reused row may have shown another kind before, so the colours are set along with the
    // texts; otherwise a row that once showed a removal would stay red.
    void showChange(const InstallationChange& change) {
        const ChangeLook look = lookOf(change.kind);
        icon_->setName(look.icon);
        icon_->setColour(look.colour);
        name_->setText(change.name);
        versions_->setText(versionsText(change));
        label_->setTextStyle(colouredText(look.colour, 12));
        label_->setText(look.label);
    }

  private:
    MaterialIconView* icon_;
    AppText* name_;
    AppText* versions_;
    AppText* label_;
};

QString installationMonitorTimeText(InstallationMonitorTime time) {
    using namespace std::chrono;
    const qint64 micros = time.time_since_epoch().count();
    // floor rounds towards minus infinity, also before 1970, and so agrees with the microsecond
    // digits below: -1 µs becomes -1 ms here and 999 µs there, which add up to -1 µs again.
    const QDateTime local =
        QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(time).time_since_epoch().count());
    QString text = local.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // The remainder of a negative number is negative in C++, so 1000 is added before the second
    // remainder to bring the result into 0 to 999. For 1234567 µs the milliseconds end in 234 and
    // this gives 567, so the fraction reads ".234567".
    const qint64 microDigits = ((micros % 1000) + 1000) % 1000;
    // The digits follow the milliseconds directly, so they are padded to three: 7 µs after 234 ms
    // must read ".234007", since ".2347" would be a different time.
    if (microDigits != 0) text += QStringLiteral("%1").arg(microDigits, 3, 10, QLatin1Char('0'));
    return text;
}

// --- The status card ------------------------------------------------------------------

InstallationStatusCard::InstallationStatusCard(QWidget* parent)
    : ZCard(new QWidget(), parent),
      icon_(new MaterialIconView(QStringLiteral("history"), 24, content())),
      heading_(new AppText(QString(), content())),
      statusLine_(new AppText(QString(), muted(12), content())),
      bar_(new QProgressBar(content())),
      error_(new AppText(QString(), colouredText(kAlertRed), content())) {
    setObjectName(QStringLiteral("monitorStatus"));
    auto* column = columnLayout(content(), 10);
    auto* heading = rowLayout(nullptr, 10);
    heading->addWidget(icon_);
    heading_->setTextStyle(semibold(16));
    heading_->setObjectName(QStringLiteral("monitorHeading"));
    heading->addWidget(heading_, 1);
    column->addLayout(heading);
    column->addWidget(new AppText(
        QStringLiteral("Kalvor сравнивает подтверждённый системный список приложений и фиксирует установки, "
                       "удаления и смену версии. В режиме наблюдения проверка выполняется каждые 20 секунд, "
                       "пока открыта эта страница."),
        TextStyle{}, content()));
    statusLine_->setObjectName(QStringLiteral("monitorStatusLine"));
    column->addWidget(statusLine_);
    // An equal minimum and maximum turn the QProgressBar into a busy indicator, as a check reports
    // no per cent here.
    bar_->setRange(0, 0);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(5);
    column->addWidget(bar_);
    error_->setObjectName(QStringLiteral("monitorError"));
    column->addWidget(error_);
}

void InstallationStatusCard::render(const InstallationMonitorPageState& state) {
    icon_->setName(state.live ? QStringLiteral("radar") : QStringLiteral("history"));
    icon_->setColour(state.live ? accent::green : accent::blue);
    // Live wins over a result: the heading says "ready" only when a result exists and nothing is
    // being watched, and asks for a baseline only when neither holds.
    heading_->setText(state.live     ? QStringLiteral("Мониторинг активен")
                      : state.result ? QStringLiteral("Мониторинг готов")
                                     : QStringLiteral("Исходная точка ещё не создана"));
    // With no result the line is hidden and its old text is left alone, since the count and the
    // time can be read only from a result.
    statusLine_->setVisible(state.result.has_value());
    if (state.result) {
        statusLine_->setText(ComposedText(QStringLiteral("Приложений: "))
                                 .addValue(QString::number(state.result->applicationCount))
                                 .add(QStringLiteral(" · Последняя проверка: "))
                                 .addValue(installationMonitorTimeText(state.result->checkedAt)));
    }
    bar_->setVisible(state.busy);
    error_->setVisible(state.error.has_value());
    // The text is cleared when there is no error, so a past failure does not linger in the hidden
    // label.
    error_->setText(state.error.value_or(QString()));
}

// --- The changes card -----------------------------------------------------------------

InstallationChangesCard::InstallationChangesCard(QWidget* parent)
    : ZCard(new QWidget(), parent),
      empty_(new AppText(QStringLiteral("После исходной точки изменений не обнаружено."), muted(12),
                         content())) {
    setObjectName(QStringLiteral("monitorChanges"));
    setIcon(QStringLiteral("change_history"));
    // The title reaches setTitle() already resolved for this widget's language, so it has to be
    // resolved again from title_ when the language changes. That is why render() stores the
    // composed title and does not just set it.
    bindTranslation(this, [this] { setTitle(title_.shownIn(this), false); });
    rows_ = columnLayout(content(), 4);
    rows_->addWidget(empty_);
    // The stretch takes the spare height, so a short list is not spread over the card.
    rows_->addStretch(1);
}

// No result is treated like a result without changes: the title counts 0 and the note is shown.
void InstallationChangesCard::render(const std::optional<InstallationMonitorResult>& result) {
    const QList<InstallationChange> changes = result ? result->changes : QList<InstallationChange>();
    title_ = ComposedText(QStringLiteral("Последние обнаруженные изменения ("))
                 .addValue(QString::number(changes.size()))
                 .add(QStringLiteral(")"));
    setTitle(title_.shownIn(this), false);
    empty_->setVisible(changes.isEmpty());
    // This has to come before the loop, which uses the index of a change as the index of its row
    // and does no bounds check of its own.
    resizeRows<InstallationChangeRow>(changeRows_, changes.size(), rows_,
                                      [this] { return new InstallationChangeRow(content()); });
    for (qsizetype index = 0; index < changes.size(); ++index) changeRows_[index]->showChange(changes[index]);
}
