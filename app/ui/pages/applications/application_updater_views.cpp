#include "ui/pages/applications/application_updater_views.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/applications/uninstaller_views.h"

namespace {

const QColor kCaskAmber(0xFF, 0xB2, 0x3D);
constexpr int kCaskRowHeight = 58;
// Up to this many casks the card shows them all; from one more on it shows
// half a row more, so that the list is seen to go on, and its rows scroll.
constexpr int kCaskRowsShown = 3;
constexpr int kCaskListHeight = kCaskRowHeight * (2 * kCaskRowsShown + 1) / 2;
const QString kArrow = QStringLiteral(" → ");
const QString kDot = QStringLiteral(" · ");

TextStyle nameStyle() {
    TextStyle style;
    style.fontSize = 13;
    style.weight = QFont::DemiBold;
    return style;
}

// A value shown as it is on one line (names, versions).
AppText* valueLine(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(text, style, parent);
    label->setTranslate(false);
    label->setSingleLine();
    return label;
}

AppText* composedLine(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    AppText* label = composedLabel(text, style, parent);
    label->setSingleLine();
    return label;
}

ZCard* countedCard(const QString& title, const QString& icon, const SentenceTemplate& count,
                   QWidget* content) {
    auto* card = new ZCard(content);
    card->setTitle(title);
    card->setIcon(icon);
    card->setTrailing(composedLine(ComposedText(count), muted(12), card));
    return card;
}

// Lays out ROW: its leading icon, the name and its lines, and the action at the right.
void layOutRow(QWidget* row, QWidget* icon, const QString& name, const QList<AppText*>& lines,
               QWidget* action) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(12);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(valueLine(name, nameStyle(), row));
    for (AppText* line : lines) {
        line->setParent(row);
        texts->addWidget(line);
    }
    layout->addLayout(texts, 1);
    if (action != nullptr) layout->addWidget(action, 0, Qt::AlignVCenter);
}

// --- Homebrew ---------------------------------------------------------------

QWidget* caskRow(const ApplicationUpdate& update, bool updating,
                 const ApplicationUpdaterViewActions& actions) {
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("caskRow"));
    row->setFixedHeight(kCaskRowHeight);
    auto* icon = new MaterialIconView(QStringLiteral("inventory_2"), 26, row);
    icon->setColour(kCaskAmber);
    auto* versions =
        composedLine(ComposedText()
                         .addValue(update.installedVersion + kArrow + update.availableVersion + kDot)
                         .add(QStringLiteral("официальный Homebrew Cask")),
                     muted(11), nullptr);
    auto* button = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("system_update"),
                                    QStringLiteral("Обновить"));
    button->setObjectName(QStringLiteral("caskUpdateButton"));
    button->setEnabled(!updating);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [actions, update] { actions.updateCask(update); });
    layOutRow(row, icon, update.name, {versions}, button);
    return row;
}

// --- Update center ------------------------------------------------------------

AppText* statusLine(const UpdateCenterApplication& item) {
    ComposedText text(updateStatusLabel(item));
    if (item.downloadSizeBytes > 0) text.addValue(kDot).addSize(item.downloadSizeBytes);
    text.addValue(kDot + item.source + kDot + item.backend);
    AppText* line = composedLine(text, muted(11), nullptr);
    line->setObjectName(QStringLiteral("statusLine"));
    return line;
}

// The note under the status: the checks before installing, why the check
// failed, or who makes the application; null when there is nothing to say.
AppText* noteLine(const UpdateCenterApplication& item) {
    std::optional<ComposedText> note;
    const QString failure = updateCheckFailureText(item.updateError);
    if (item.canUpdate()) {
        note = ComposedText(QStringLiteral("Подпись и Team ID будут проверены перед установкой"));
    } else if (item.status == QLatin1String("check_failed") && !failure.isEmpty()) {
        note = ComposedText().addWithValues(failure, {item.updateError});
    } else if (!item.publisher.isEmpty()) {
        note = ComposedText(QStringLiteral("Разработчик")).addValue(QStringLiteral(": ") + item.publisher);
    }
    if (!note) return nullptr;
    AppText* line = composedLabel(*note, muted(11), nullptr);
    line->setObjectName(QStringLiteral("noteLine"));
    return line;
}

QWidget* rowAction(const UpdateCenterApplication& item, const ApplicationUpdaterState& state,
                   const ApplicationUpdaterViewActions& actions) {
    if (canUpdateDirectly(item)) {
        auto* button = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("system_update"),
                                        QStringLiteral("Обновить"));
        button->setObjectName(QStringLiteral("verifiedUpdateButton"));
        button->setEnabled(!state.updating);
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [actions, item] { actions.update(item); });
        return button;
    }
    if (item.status == QLatin1String("app_store")) {
        auto* button = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("storefront"),
                                        QStringLiteral("App Store"));
        button->setObjectName(QStringLiteral("appStoreButton"));
        button->setEnabled(!state.openingStore);
        QObject::connect(button, &QAbstractButton::clicked, button, [actions] { actions.openAppStore(); });
        return button;
    }
    if (needsAdministrator(item)) {
        auto* button = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("admin_panel_settings"),
                                        QStringLiteral("Нужны права"));
        button->setObjectName(QStringLiteral("administratorButton"));
        button->setEnabled(false);
        bindTranslation(button, [button] {
            button->setToolTip(AppLocaleScope::translate(
                button,
                QStringLiteral(
                    "Для приложения из /Applications ещё нужен проверенный системный помощник macOS.")));
        });
        return button;
    }
    return nullptr;
}

QWidget* updateCenterRow(const UpdateCenterApplication& item, const ApplicationUpdaterState& state,
                         const ApplicationUpdaterViewActions& actions) {
    const QString versions =
        item.canUpdate() ? item.installedVersion + kArrow + item.latestVersion : item.installedVersion;
    QList<AppText*> lines{valueLine(versions, muted(11), nullptr), statusLine(item)};
    if (AppText* note = noteLine(item)) lines.append(note);
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("updateCenterRow"));
    layOutRow(row, applicationIcon(QString(), 36, row), item.name, lines, rowAction(item, state, actions));
    return row;
}

QWidget* updateCenterList(const ApplicationUpdaterState& state, const ApplicationUpdaterViewActions& actions,
                          QScrollArea*& scroll) {
    auto* rows = new QWidget();
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(0);
    const QList<UpdateCenterApplication> items = state.visibleItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (index > 0) column->addWidget(new Divider(rows));
        column->addWidget(updateCenterRow(items[index], state, actions));
    }
    column->addStretch(1);
    scroll = transparentScroll(rows);
    return scroll;
}

}  // namespace

CheckProgressPanel::CheckProgressPanel(QWidget* parent)
    : QWidget(parent),
      percent_(new AppText(QString(), this)),
      bar_(new QProgressBar(this)),
      stage_(new AppText(QString(), this)) {
    setObjectName(QStringLiteral("checkProgress"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);
    column->addStretch(1);
    TextStyle big;
    big.fontSize = 28;
    big.weight = QFont::DemiBold;
    percent_->setObjectName(QStringLiteral("checkPercent"));
    percent_->setTextStyle(big);
    percent_->setTranslate(false);
    column->addWidget(percent_);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    column->addWidget(bar_);
    stage_->setObjectName(QStringLiteral("checkStage"));
    TextStyle stageStyle;
    stageStyle.fontSize = 14;
    stage_->setTextStyle(stageStyle);
    column->addWidget(stage_);
    column->addWidget(
        new AppText(QStringLiteral("Процент отражает этапы проверки; список появится после ответа "
                                   "штатного менеджера."),
                    muted(12), this));
    column->addStretch(2);
}

void CheckProgressPanel::showProgress(int progress, const QString& stageText) {
    percent_->setText(QString::number(progress) + QLatin1Char('%'));
    bar_->setValue(progress);
    stage_->setText(stageText);
}

QWidget* homebrewCard(const ApplicationUpdaterState& state, const ApplicationUpdaterViewActions& actions,
                      QScrollArea*& scroll) {
    scroll = nullptr;
    const QList<ApplicationUpdate> casks = state.updateAllPlan().caskUpdates;
    if (casks.isEmpty()) return nullptr;
    auto* rows = new QWidget();
    auto* column = new QVBoxLayout(rows);
    const bool scrolls = casks.size() > kCaskRowsShown;
    column->setContentsMargins(0, 0, scrolls ? 6 : 0, 0);
    column->setSpacing(0);
    for (const ApplicationUpdate& update : casks) column->addWidget(caskRow(update, state.updating, actions));
    QWidget* content = rows;
    if (scrolls) {
        scroll = transparentScroll(rows);
        scroll->setFixedHeight(kCaskListHeight);
        content = scroll;
    }
    ZCard* card = countedCard(QStringLiteral("Homebrew Cask"), QStringLiteral("inventory_2"),
                              SentenceTemplate::counted(QStringLiteral("{count} обновлений"),
                                                        QStringLiteral("{count} обновление"), casks.size()),
                              content);
    card->setObjectName(QStringLiteral("homebrewCard"));
    return card;
}

QWidget* updateCenterCard(const ApplicationUpdaterState& state, const ApplicationUpdaterViewActions& actions,
                          CheckProgressPanel*& progress, QScrollArea*& scroll) {
    progress = nullptr;
    scroll = nullptr;
    QWidget* content = nullptr;
    if (state.scanning) {
        progress = new CheckProgressPanel();
        progress->showProgress(state.progress, state.stageText);
        content = progress;
    } else if (!state.visibleItems().isEmpty()) {
        content = updateCenterList(state, actions, scroll);
    } else {
        content = new EmptyState(QStringLiteral("apps"), QStringLiteral("Приложения не найдены"),
                                 QStringLiteral("Проверьте папки /Applications и ~/Applications."));
    }
    const qsizetype total = state.updateCenter ? state.updateCenter->items.size() : 0;
    ZCard* card = countedCard(QStringLiteral("Обновления приложений"), QStringLiteral("system_update"),
                              SentenceTemplate::counted(QStringLiteral("{count} приложений"),
                                                        QStringLiteral("{count} приложение"), total),
                              content);
    card->setObjectName(QStringLiteral("updateCenterCard"));
    return card;
}
