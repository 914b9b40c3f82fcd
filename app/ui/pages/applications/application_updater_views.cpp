/*
 * Draws the updater's state as two cards, one for casks and one for the update center. A card's
 * render first brings its number of rows in line with the state, then writes every row anew, so a
 * row belongs to a position in the list and not to an application. Each row keeps a copy of what
 * it shows and hands that copy to a callback when its button is clicked. Rows change nothing
 * themselves: the effect of a click arrives with a later render.
 */
#include "ui/pages/applications/application_updater_views.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/components/value_line.h"
#include "ui/components/z_card.h"
#include "ui/pages/applications/application_icon.h"
#include "ui/pages/applications/application_page_parts.h"

namespace {

constexpr int kCaskRowHeight = 58;
// Up to this many casks the card shows them all; from one more on it shows
// half a row more, so that the list is seen to go on, and its rows scroll.
constexpr int kCaskRowsShown = 3;
// Three and a half rows: 58 * 7 / 2 = 203. Multiplying before dividing keeps the half row, which
// whole-number division would otherwise drop.
constexpr int kCaskListHeight = kCaskRowHeight * (2 * kCaskRowsShown + 1) / 2;
const QString kArrow = QStringLiteral(" → ");
const QString kDot = QStringLiteral(" · ");

// Where applications are looked for; the folders are names of the system and
// stay as they are in every language.
ComposedText applicationFoldersHint() {
    // The folders stand in the sentence as placeholders, so translations carry the placeholders
    // and not the paths.
    return ComposedText(SentenceTemplate{QStringLiteral("Проверьте папки {systemFolder} и {userFolder}."),
                                         {{QStringLiteral("{systemFolder}"), QStringLiteral("/Applications")},
                                          {QStringLiteral("{userFolder}"), QStringLiteral("~/Applications")}},
                                         {}});
}

AppText* composedLine(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(text, style, parent);
    label->setSingleLine();
    return label;
}

// Lays out ROW: its leading icon, the name and its lines, and the action at the right.
QHBoxLayout* layOutRow(QWidget* row, QWidget* icon, AppText* name, const QList<AppText*>& lines) {
    // The layout is returned so that the caller can add its buttons after the texts.
    auto* layout = rowLayout(row, 12, {4, 8, 4, 8});
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = columnLayout(nullptr, 2);
    texts->addWidget(name);
    for (AppText* line : lines) texts->addWidget(line);
    // The stretch gives the texts all spare width, which pushes whatever is added later to the
    // right edge. Adding the column here also gives it its owner, as it was made without one.
    layout->addLayout(texts, 1);
    return layout;
}

// The note under an item's status: the checks before installing, why the
// check failed, or who makes the application; none when there is nothing to say.
std::optional<ComposedText> updateNoteOf(const UpdateCenterApplication& item) {
    // The first case that fits wins, so an item that can be updated gets the note on its signature
    // even when its publisher is known.
    const QString failure = updateCheckFailureText(item.updateError);
    if (item.canUpdate()) {
        return ComposedText(QStringLiteral("Подпись и Team ID будут проверены перед установкой"));
    }
    // A failed check with no text for its error falls through to the publisher.
    if (item.status == QLatin1String("check_failed") && !failure.isEmpty()) {
        return ComposedText().addWithValues(failure, {item.updateError});
    }
    if (!item.publisher.isEmpty()) {
        return ComposedText(QStringLiteral("Разработчик")).addValue(QStringLiteral(": ") + item.publisher);
    }
    return std::nullopt;
}

// Joins status, size, source and backend with dots. A size of zero or less is left out together
// with its dot, giving "status · source · backend".
ComposedText updateStatusOf(const UpdateCenterApplication& item) {
    ComposedText text(updateStatusLabel(item));
    if (item.downloadSizeBytes > 0) text.addValue(kDot).addSize(item.downloadSizeBytes);
    text.addValue(kDot + item.source + kDot + item.backend);
    return text;
}

}  // namespace

CheckProgressPanel::CheckProgressPanel(QWidget* parent)
    : QWidget(parent),
      percent_(new AppText(QString(), this)),
      bar_(new QProgressBar(this)),
      stage_(new AppText(QString(), this)) {
    setObjectName(QStringLiteral("checkProgress"));
    auto* column = columnLayout(this, 10, {0, 12, 0, 12});
    // One part of the spare height goes above and two parts below, so the block sits above the
    // middle: 300 spare pixels become 100 and 200.
    column->addStretch(1);
    percent_->setObjectName(QStringLiteral("checkPercent"));
    percent_->setTextStyle(semibold(28));
    // The figure and its percent sign are not a text to look up.
    percent_->setTranslate(false);
    column->addWidget(percent_);
    // showProgress passes its number on unchanged, so it has to be from 0 to 100: the bar ignores
    // a value outside its range, while the label would still print it.
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(6);
    column->addWidget(bar_);
    stage_->setObjectName(QStringLiteral("checkStage"));
    stage_->setTextStyle(TextStyle{.fontSize = 14});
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

// --- Rows -----------------------------------------------------------------------------

// One cask that can be upgraded: its versions and its update button.
class CaskRow : public QWidget {
  public:
    // The click handler keeps a reference to ACTIONS, so they must live as long as the row can be
    // clicked. The card passes its own member, and the row sits inside that card.
    CaskRow(const ApplicationUpdaterViewActions& actions, QWidget* parent)
        : QWidget(parent),
          name_(valueLine(QString(), semibold(13), this)),
          versions_(composedLine(ComposedText(), muted(11), this)),
          button_(new ActionButton(ActionButton::Kind::Filled, QStringLiteral("system_update"),
                                   QStringLiteral("Обновить"), this)) {
        setObjectName(QStringLiteral("caskRow"));
        // HomebrewCard works out the height of its list from this number, so a row of another
        // height would be cut off or leave a gap.
        setFixedHeight(kCaskRowHeight);
        auto* icon = new MaterialIconView(QStringLiteral("inventory_2"), 26, this);
        icon->setColour(accent::amber);
        layOutRow(this, icon, name_, {versions_})->addWidget(button_, 0, Qt::AlignVCenter);
        button_->setObjectName(QStringLiteral("caskUpdateButton"));
        // Reads update_ at the moment of the click, so a reused row sends the cask it shows now
        // and not the one it was made for.
        connect(button_, &QAbstractButton::clicked, this, [this, &actions] { actions.updateCask(update_); });
    }

    void showUpdate(const ApplicationUpdate& update, bool updating) {
        update_ = update;
        name_->setText(update.name);
        // Reads for example "1.0 → 1.1 · официальный Homebrew Cask"; the versions are a value, the
        // last part is a text to translate.
        versions_->setText(ComposedText()
                               .addValue(update.installedVersion + kArrow + update.availableVersion + kDot)
                               .add(QStringLiteral("официальный Homebrew Cask")));
        // One running update disables the button in every cask row.
        button_->setEnabled(!updating);
    }

  private:
    // Empty until the first showUpdate, which render calls for each row right after making it.
    ApplicationUpdate update_;
    AppText* name_;
    AppText* versions_;
    ActionButton* button_;
};

// One application of the update center: versions, status, a note, and the
// action its status offers (update, App Store, or the disabled rights button).
class UpdateCenterRow : public QWidget {
  public:
    // The row is two widgets deep: an outer column with the divider, and an inner widget with the
    // icon, texts and buttons. The labels and buttons start as children of the outer one and move
    // to the inner one. ACTIONS are kept by reference here too and have to outlive the row.
    UpdateCenterRow(const ApplicationUpdaterViewActions& actions, QWidget* parent)
        : QWidget(parent),
          divider_(new Divider(this)),
          name_(valueLine(QString(), semibold(13), this)),
          versions_(valueLine(QString(), muted(11), this)),
          status_(composedLine(ComposedText(), muted(11), this)),
          note_(new AppText(ComposedText(), muted(11), this)),
          update_(new ActionButton(ActionButton::Kind::Filled, QStringLiteral("system_update"),
                                   QStringLiteral("Обновить"), this)),
          appStore_(new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("storefront"),
                                     QStringLiteral("App Store"), this)),
          administrator_(new ActionButton(ActionButton::Kind::Outlined,
                                          QStringLiteral("admin_panel_settings"),
                                          QStringLiteral("Нужны права"), this)) {
        auto* column = columnLayout(this, 0);
        column->addWidget(divider_);
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("updateCenterRow"));
        column->addWidget(row);
        status_->setObjectName(QStringLiteral("statusLine"));
        note_->setObjectName(QStringLiteral("noteLine"));
        // buildActions finds the inner widget through the parent of name_, so this has to be set
        // before it is called.
        name_->setParent(row);
        // The empty path gives the general applications symbol. The icon is not kept in a field,
        // and showItem leaves it as it is.
        QHBoxLayout* layout =
            layOutRow(row, applicationIcon(QString(), 36, row), name_, {versions_, status_, note_});
        buildActions(actions, layout);
    }

    // Rows are reused, so each part that depends on the item is set or hidden on every call;
    // anything skipped would still show the item before.
    void showItem(const UpdateCenterApplication& item, const ApplicationUpdaterState& state, bool first) {
        item_ = item;
        // The divider lies above the row, so the first row goes without one.
        divider_->setVisible(!first);
        name_->setText(item.name);
        // An item with an update shows "1.0 → 1.1", any other only the installed version.
        versions_->setText(item.canUpdate() ? item.installedVersion + kArrow + item.latestVersion
                                            : item.installedVersion);
        status_->setText(updateStatusOf(item));
        const std::optional<ComposedText> note = updateNoteOf(item);
        // Hidden, not just emptied, so that it takes no height. Its old text stays in place unseen
        // until there is a new note.
        note_->setVisible(note.has_value());
        if (note) note_->setText(*note);
        // Visibility follows the item and enabling follows the state. A running update blocks the
        // update button, while the store button waits only for the store being opened.
        update_->setVisible(canUpdateDirectly(item));
        update_->setEnabled(!state.updating);
        appStore_->setVisible(item.status == QLatin1String("app_store"));
        appStore_->setEnabled(!state.openingStore);
        administrator_->setVisible(needsAdministrator(item));
    }

  private:
    // The buttons are connected once here; which of them can be seen is decided later by showItem.
    void buildActions(const ApplicationUpdaterViewActions& actions, QHBoxLayout* layout) {
        update_->setObjectName(QStringLiteral("verifiedUpdateButton"));
        connect(update_, &QAbstractButton::clicked, this, [this, &actions] { actions.update(item_); });
        appStore_->setObjectName(QStringLiteral("appStoreButton"));
        connect(appStore_, &QAbstractButton::clicked, this, [&actions] { actions.openAppStore(); });
        administrator_->setObjectName(QStringLiteral("administratorButton"));
        // Stays disabled: showItem changes only its visibility and no click is connected. The
        // tooltip explains what is still needed.
        administrator_->setEnabled(false);
        bindTranslation(administrator_, [this] {
            administrator_->setToolTip(AppLocaleScope::translate(
                administrator_,
                QStringLiteral(
                    "Для приложения из /Applications ещё нужен проверенный системный помощник macOS.")));
        });
        // The order of this list is the order from left to right after the texts.
        for (ActionButton* button : {update_, appStore_, administrator_}) {
            button->setParent(name_->parentWidget());
            layout->addWidget(button, 0, Qt::AlignVCenter);
        }
    }

    // The item shown last, read by the update button's handler when it is clicked.
    UpdateCenterApplication item_;
    Divider* divider_;
    AppText* name_;
    AppText* versions_;
    AppText* status_;
    AppText* note_;
    ActionButton* update_;
    ActionButton* appStore_;
    ActionButton* administrator_;
};

// --- Cards ----------------------------------------------------------------------------

HomebrewCard::HomebrewCard(const ApplicationUpdaterViewActions& actions, QWidget* parent)
    : ZCard(new QWidget(), parent), actions_(actions), count_(composedLine(ComposedText(), muted(12), this)) {
    setObjectName(QStringLiteral("homebrewCard"));
    setTitle(QStringLiteral("Homebrew Cask"));
    setIcon(QStringLiteral("inventory_2"));
    setTrailing(count_);
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    // scrollingRows returns the area and also fills in rowsLayout_, which render needs to insert
    // rows.
    scroll_ = scrollingRows(rowsLayout_, 0);
    column->addWidget(scroll_);
}

void HomebrewCard::render(const ApplicationUpdaterState& state) {
    // Taken from the same plan that the update-all button counts, so the card lists just the casks
    // that button would upgrade.
    const QList<ApplicationUpdate> casks = state.updateAllPlan().caskUpdates;
    // With no casks the whole card disappears. The steps below still run and leave it with no rows
    // and a height of 0.
    setVisible(!casks.isEmpty());
    count_->setText(ComposedText(SentenceTemplate::counted(
        QStringLiteral("{count} обновлений"), QStringLiteral("{count} обновление"), casks.size())));
    // Brings the rows to the right number first, so each index below is valid. Going from five
    // casks to three deletes the last two rows, and the other three are written again.
    resizeRows<CaskRow>(rows_, casks.size(), rowsLayout_,
                        [this] { return new CaskRow(actions_, scroll_->widget()); });
    for (qsizetype index = 0; index < casks.size(); ++index)
        rows_[index]->showUpdate(casks[index], state.updating);
    // Up to three casks the card shows them all; from one more on it shows
    // half a row more, so that the list is seen to go on, and its rows scroll.
    const bool scrolls = casks.size() > kCaskRowsShown;
    // The right margin is there only while the rows scroll; a list shown whole uses the full
    // width.
    rowsLayout_->setContentsMargins(0, 0, scrolls ? 6 : 0, 0);
    // Two casks give 116 and three give 174; from four on the height stays at 203.
    scroll_->setFixedHeight(scrolls ? kCaskListHeight : int(casks.size()) * kCaskRowHeight);
}

UpdateCenterCard::UpdateCenterCard(const ApplicationUpdaterViewActions& actions, QWidget* parent)
    : ZCard(new QWidget(), parent), actions_(actions), count_(composedLine(ComposedText(), muted(12), this)) {
    setObjectName(QStringLiteral("updateCenterCard"));
    setTitle(QStringLiteral("Обновления приложений"));
    setIcon(QStringLiteral("system_update"));
    setTrailing(count_);
    auto* column = new QVBoxLayout(content());
    column->setContentsMargins(0, 0, 0, 0);
    // The pages go in as progress, list and empty state. render picks the last one by its index 2,
    // so a page added before it would need that index changed.
    stack_ = new QStackedWidget(content());
    column->addWidget(stack_, 1);
    progress_ = new CheckProgressPanel(stack_);
    stack_->addWidget(progress_);
    scroll_ = scrollingRows(rowsLayout_, 0, {0, 0, 6, 0});
    scroll_->setObjectName(QStringLiteral("updateCenterScroll"));
    stack_->addWidget(scroll_);
    stack_->addWidget(new EmptyState(QStringLiteral("apps"),
                                     ComposedText(QStringLiteral("Приложения не найдены")),
                                     applicationFoldersHint()));
}

void UpdateCenterCard::render(const ApplicationUpdaterState& state) {
    // With no result yet the count is 0. It covers every item of the result, not only those
    // visible: 40 items with 3 visible still read 40 in the header.
    const qsizetype total = state.updateCenter ? state.updateCenter->items.size() : 0;
    count_->setText(ComposedText(SentenceTemplate::counted(QStringLiteral("{count} приложений"),
                                                           QStringLiteral("{count} приложение"), total)));
    // Written on every render, even when another page is in front, so the panel is up to date when
    // a check brings it forward.
    progress_->showProgress(state.progress, state.stageText);
    const QList<UpdateCenterApplication> items = state.visibleItems();
    resizeRows<UpdateCenterRow>(rows_, items.size(), rowsLayout_,
                                [this] { return new UpdateCenterRow(actions_, scroll_->widget()); });
    // Each row gets the item at its own position, so when the visible items change the same
    // widgets show other applications.
    for (qsizetype index = 0; index < items.size(); ++index)
        rows_[index]->showItem(items[index], state, index == 0);
    // A running check hides the list but keeps its rows. Without one, the list shows if any item
    // is visible; otherwise the empty state appears, both when nothing was found and when no item
    // is left to show. The casts give the branches one common pointer type.
    stack_->setCurrentWidget(state.scanning     ? static_cast<QWidget*>(progress_)
                             : !items.isEmpty() ? static_cast<QWidget*>(scroll_)
                                                : stack_->widget(2));
}
