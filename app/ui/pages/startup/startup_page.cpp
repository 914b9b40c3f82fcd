/*
 * Turns clicks and child signals into coroutines that check whether a change may run, ask where
 * needed, await the session and report the result in a message bar. Drawing goes the other way:
 * the session's changed signal calls render(), which updates toolbar, table and details from the
 * session's state. While a coroutine waits, the user can start something else or the page can be
 * destroyed, so the operations hold a QPointer to the page and test it after each wait before
 * touching members. The busy marker is tested before a question and again after it for the same
 * reason.
 */
#include "ui/pages/startup/startup_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "domain/startup/startup_client.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/card_body.h"
#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/status_pill.h"
#include "ui/components/translation_binding.h"
#include "ui/components/z_card.h"
#include "ui/pages/startup/startup_add_dialog.h"
#include "ui/pages/startup/startup_details.h"
#include "ui/pages/startup/startup_table.h"

namespace {

constexpr int kWideLayoutWidth = 850;
constexpr int kStartupDetailsWidth = 285;
constexpr int kStartupNarrowTableHeight = 500;
constexpr int kStartupNarrowDetailsHeight = 330;
constexpr int kStartupSpacing = 14;

}  // namespace

// Members are initialised in the order the header declares them. table_ and details_ dereference
// session_, so session_ must stay declared before both. The client and the prompts are held by
// reference and must outlive the page.
StartupPage::StartupPage(const StartupClient& client, const PromptPresenter& prompts,
                         DialogPresenter presenter, QWidget* parent)
    : QWidget(parent),
      client_(client),
      session_(new StartupSession(
          client,
          [this](const QString& source) {
              return AppLocaleScope::translate(this, localizedStartupSource(source));
          },
          this)),
      prompts_(prompts),
      presenter_(std::move(presenter)),
      layout_(columnLayout(this, kStartupSpacing)),
      table_(new StartupTable(*session_)),
      details_(new StartupDetails(*session_)) {
    setObjectName(QStringLiteral("startupPage"));
    // Built in reading order: the toolbar first, then the panes.
    buildToolbar();
    // The table's switch and the details' button share changeStartup, so the same checks and
    // questions apply to both. The returned task is dropped: a QCoro task starts at once and runs
    // on without its handle, and the by-value entry lives in the coroutine's frame.
    connect(table_, &StartupTable::changeRequested, this,
            [this](const StartupItemResult& entry, bool on) { changeStartup(entry, on); });
    connect(details_, &StartupDetails::changeRequested, this,
            [this](const StartupItemResult& entry, bool on) { changeStartup(entry, on); });
    connect(details_, &StartupDetails::revealRequested, this,
            [this](const StartupItemResult& entry) { openStartupLocation(entry); });
    connect(details_, &StartupDetails::removeRequested, this,
            [this](const StartupItemResult& entry) { removeStartup(entry); });
    new CardBody(this, kWideLayoutWidth, layout_, kStartupSpacing,
                 {{table_->card(), 0, kStartupNarrowTableHeight},
                  {details_->card(), kStartupDetailsWidth, kStartupNarrowDetailsHeight}},
                 CardBody::Placement::belowToolbar);
    connect(session_, &StartupSession::changed, this, &StartupPage::render);
    // Draws the state before any listing. It must follow buildToolbar, since renderToolbar
    // dereferences the widgets made there.
    render();
}

void StartupPage::start() { scan(); }

// Rounds to whole seconds before splitting, so the seconds part never reads 60: 59499 ms gives 59,
// shown as "59 сек.", while 59600 ms rounds to 60 and gives "1 мин. 0 сек.". Minutes are not
// turned into hours: 3600000 ms gives "60 мин. 0 сек.".
QString StartupPage::formatBootDuration(qint64 milliseconds) const {
    const qint64 seconds = std::llround(static_cast<double>(milliseconds) / 1000.0);
    const QString secondsUnit = AppLocaleScope::translate(this, QStringLiteral("сек."));
    if (seconds < 60) return QString::number(seconds) + QLatin1Char(' ') + secondsUnit;
    return QString::number(seconds / 60) + QLatin1Char(' ') +
           AppLocaleScope::translate(this, QStringLiteral("мин.")) + QLatin1Char(' ') +
           QString::number(seconds % 60) + QLatin1Char(' ') + secondsUnit;
}

// --- Operations -------------------------------------------------------------

QCoro::Task<> StartupPage::scan() {
    // Nothing after the wait touches the page, so no QPointer is needed here.
    QCoro::Task<> listing = session_->scan();
    co_await std::move(listing);
}

// False means the caller must return without touching a member, because it also covers a page
// destroyed while the question was open.
QCoro::Task<bool> StartupPage::confirmed(PromptRequest question) {
    const QPointer<StartupPage> alive(this);
    QCoro::Task<bool> asking = prompts_.ask(this, std::move(question));
    const bool accepted = co_await std::move(asking);
    // The order matters: state() reads through this, so the page is tested first and the busy
    // marker is reached only if the page is still there.
    co_return accepted&& isViewShown(alive) && !state().busyMarker;
}

void StartupPage::showFailure(const QString& message) {
    MessageBar::show(this, ComposedText(message), MessageBar::Kind::Failure);
}

// The entry is taken by value because it is used again after the waits, when the listing or the
// details it came from may have been replaced.
QCoro::Task<> StartupPage::changeStartup(StartupItemResult entry, bool enabled) {
    if (state().busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    // Explains the refusal in a message, where removeStartup and openStartupLocation return
    // silently for a protected entry.
    if (!entry.isMutable) {
        MessageBar::show(
            this,
            ComposedText(QStringLiteral(
                "Эта системная запись защищена. Измените её штатными средствами Windows или macOS.")),
            MessageBar::Kind::Caution);
        co_return;
    }
    // Entries that need no administrator rights skip the question and change at once.
    if (startupRequiresAdministrator(entry)) {
        PromptRequest question{
            enabled ? QStringLiteral("Включить системную запись?")
                    : QStringLiteral("Отключить системную запись?"),
            ComposedText(QStringLiteral("«"))
                .addValue(entry.name)
                .add(QStringLiteral("» находится в "))
                .add(localizedStartupSource(entry.source))
                .add(QStringLiteral(". "))
                .add(QStringLiteral("macOS запросит пароль администратора."))
                .add(QStringLiteral(" Запись будет изменена обратимо и её можно включить здесь снова.")),
            QStringLiteral("Отмена"), enabled ? QStringLiteral("Включить") : QStringLiteral("Отключить"),
            QString()};
        QCoro::Task<bool> asking = confirmed(std::move(question));
        if (!co_await std::move(asking)) co_return;
    }
    QCoro::Task<std::optional<QString>> changing = session_->change(entry, enabled);
    // A value is the failure text to show; an empty optional means the change succeeded.
    const std::optional<QString> failure = co_await std::move(changing);
    // Comes before both messages, as each is attached to this. If the page is gone or no longer
    // shown, the result goes unreported.
    if (!isViewShown(alive)) co_return;
    if (failure) {
        showFailure(*failure);
        co_return;
    }
    MessageBar::show(this,
                     ComposedText(QStringLiteral("«"))
                         .addValue(entry.name)
                         .add(enabled ? QStringLiteral("» включено в автозагрузке.")
                                      : QStringLiteral("» отключено из автозагрузки.")),
                     MessageBar::Kind::Success);
}

// Bulk counterpart of changeStartup, with one question and one message for the whole selection.
QCoro::Task<> StartupPage::changeSelectedStartup(bool enabled) {
    if (state().busyMarker || !state().listing) co_return;
    const QPointer<StartupPage> alive(this);
    // The targets are fixed before the question, so ticking other rows while it is open does not
    // alter what the answer applies to.
    const QList<StartupItemResult> targets = session_->bulkTargets(enabled);
    if (targets.isEmpty()) {
        MessageBar::show(
            this,
            ComposedText(QStringLiteral("В выбранных строках нет доступных для этого действия записей.")));
        co_return;
    }
    // One entry needing administrator rights is enough to ask for the whole batch. With five
    // targets of which one needs them, a single question appears, and declining it leaves all five
    // as they were.
    if (std::any_of(targets.begin(), targets.end(), startupRequiresAdministrator)) {
        PromptRequest question{enabled ? QStringLiteral("Включить выбранные системные записи?")
                                       : QStringLiteral("Отключить выбранные системные записи?"),
                               ComposedText(QStringLiteral(
                                   "Для системных LaunchAgent и LaunchDaemon macOS запросит пароль "
                                   "администратора. Записи не удаляются: их можно включить обратно в этом же "
                                   "разделе.")),
                               QStringLiteral("Отмена"),
                               enabled ? QStringLiteral("Включить") : QStringLiteral("Отключить"), QString()};
        QCoro::Task<bool> asking = confirmed(std::move(question));
        if (!co_await std::move(asking)) co_return;
    }
    QCoro::Task<StartupBulkOutcome> changing = session_->changeAll(targets, enabled);
    const StartupBulkOutcome outcome = co_await std::move(changing);
    if (!isViewShown(alive)) co_return;
    // The second sentence appears only after failures. With 3 changed and 1 failed the message
    // reads "Изменено записей: 3. Не удалось изменить: 1." and is a caution; with 4 changed and
    // none failed it stops after the first sentence and is a success.
    ComposedText message(QStringLiteral("Изменено записей: "));
    message.addValue(QString::number(outcome.changed)).addValue(QStringLiteral("."));
    if (outcome.failed > 0) {
        message.add(QStringLiteral(" Не удалось изменить: "))
            .addValue(QString::number(outcome.failed) + QStringLiteral("."));
    }
    MessageBar::show(this, message,
                     outcome.failed > 0 ? MessageBar::Kind::Caution : MessageBar::Kind::Success);
}

// Asks for every entry, unlike changeStartup, which asks only when administrator rights are
// needed.
QCoro::Task<> StartupPage::removeStartup(StartupItemResult entry) {
    if (!entry.isMutable || state().busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    PromptRequest question{
        QStringLiteral("Удалить запись автозагрузки?"),
        ComposedText(QStringLiteral("«"))
            .addValue(entry.name)
            .add(QStringLiteral("» больше не будет запускаться при входе в систему. Это не "
                                "удалит саму программу или файл.")),
        QStringLiteral("Отмена"), QStringLiteral("Удалить запись"), QStringLiteral("delete")};
    QCoro::Task<bool> asking = confirmed(std::move(question));
    if (!co_await std::move(asking)) co_return;
    QCoro::Task<std::optional<QString>> removing = session_->remove(entry);
    const std::optional<QString> failure = co_await std::move(removing);
    // The wait for the removal is separate from the one inside confirmed, so the page has to be
    // tested again.
    if (!isViewShown(alive)) co_return;
    if (failure) {
        showFailure(*failure);
        co_return;
    }
    MessageBar::show(this,
                     ComposedText(QStringLiteral("Запись «"))
                         .addValue(entry.name)
                         .add(QStringLiteral("» удалена из автозагрузки.")),
                     MessageBar::Kind::Success);
}

// Changes nothing, so it asks no question, and it reports only a failure.
QCoro::Task<> StartupPage::openStartupLocation(StartupItemResult entry) {
    if (!entry.isMutable || state().busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    QCoro::Task<std::optional<QString>> revealing = session_->reveal(entry);
    const std::optional<QString> failure = co_await std::move(revealing);
    if (isViewShown(alive) && failure) showFailure(*failure);
}

// Runs in two stages: the dialog supplies a path, then the session adds it. The page is tested
// after each of them.
QCoro::Task<> StartupPage::addStartup() {
    if (state().busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    // The client outlives the page, so the dialog may pick through it even after the page is gone.
    auto* dialog =
        new StartupAddDialog([client = &client_] { return client->pickStartupPath(); }, presenter_, window());
    // Carries the path out of the dialog, which may no longer exist when the wait ends. It is
    // shared because the handler and this coroutine both use it and either may be released first.
    auto typed = std::make_shared<QString>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, typed] { *typed = dialog->path(); });
    QCoro::Task<int> showing = presenter_(dialog);
    // The dialog's result code is ignored: typed is filled only on acceptance, so it stays empty
    // after a cancel.
    co_await std::move(showing);
    // A cancel and a path of nothing but spaces both end here without a message. The page is
    // tested before state(), and the busy marker again because a change may have begun while the
    // dialog was open. Trimming serves this test only; the path is passed on as typed.
    if (typed->trimmed().isEmpty() || !isViewShown(alive) || state().busyMarker) co_return;
    QCoro::Task<std::optional<QString>> adding = session_->add(*typed);
    const std::optional<QString> failure = co_await std::move(adding);
    if (!isViewShown(alive)) co_return;
    if (failure) {
        showFailure(*failure);
        co_return;
    }
    MessageBar::show(this, ComposedText(QStringLiteral("Программа добавлена в автозагрузку.")),
                     MessageBar::Kind::Success);
}

// --- Building ---------------------------------------------------------------

QWidget* StartupPage::buildBadges() {
    auto* leading = new QWidget();
    auto* badges = rowLayout(leading, 8);
    // The source given here stands until renderToolbar sets the listing's own.
    sourceBadge_ = new SourceBadge(QStringLiteral("fixture"), false);
    badges->addWidget(sourceBadge_);
    badges->addWidget(new StatusPill(QStringLiteral("БЕЗОПАСНОЕ УПРАВЛЕНИЕ"), accent::statusGreen,
                                     QStringLiteral("verified_user")));
    bootTime_ = new StatusPill(QString(), accent::statusBlue, QStringLiteral("timer"), false);
    bootTime_->setObjectName(QStringLiteral("bootTimePill"));
    // Stays hidden until showBootTime finds a listing that carries a boot duration.
    bootTime_->hide();
    // The text is composed from several translated pieces and a number, so the binding calls
    // showBootTime to build it again rather than translating one string. That method dereferences
    // bootTime_, which is why it is assigned first.
    bindTranslation(bootTime_, [this] { showBootTime(); });
    badges->addWidget(bootTime_);
    badges->addStretch(1);
    return leading;
}

// The widgets kept in members are the ones renderToolbar updates later; their starting labels and
// zeros last until the constructor's first render.
void StartupPage::buildToolbar() {
    QWidget* leading = buildBadges();
    addButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("add"), QStringLiteral("Добавить"));
    addButton_->setObjectName(QStringLiteral("addStartupButton"));
    connect(addButton_, &QAbstractButton::clicked, this, [this] { addStartup(); });
    disableButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("block"),
                                      QStringLiteral("Отключить выбранные"));
    disableButton_->setObjectName(QStringLiteral("disableSelectedButton"));
    connect(disableButton_, &QAbstractButton::clicked, this, [this] { changeSelectedStartup(false); });
    enableButton_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("check_circle"),
                                     QStringLiteral("Включить выбранные"));
    enableButton_->setObjectName(QStringLiteral("enableSelectedButton"));
    connect(enableButton_, &QAbstractButton::clicked, this, [this] { changeSelectedStartup(true); });
    totalMetric_ = new MetricBox(QStringLiteral("apps"), accent::statusBlue, QStringLiteral("Всего программ"),
                                 QStringLiteral("0"), QString(), true);
    enabledMetric_ = new MetricBox(QStringLiteral("power_settings_new"), accent::statusGreen,
                                   QStringLiteral("Включено"), QStringLiteral("0"), QString(), true);
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { scan(); });
    layout_->addWidget(new PageToolbar(
        leading, {addButton_, disableButton_, enableButton_, totalMetric_, enabledMetric_, refreshButton_}));
}

// --- Rendering --------------------------------------------------------------

void StartupPage::render() {
    // The three parts read the same session state, so redrawing them together keeps counts, rows
    // and details in step.
    renderToolbar();
    table_->render();
    details_->render();
}

void StartupPage::renderToolbar() {
    const StartupSessionState& state = session_->state();
    // Without a listing the badge falls back to the source it was built with.
    sourceBadge_->setSource(state.listing ? state.listing->source : QStringLiteral("fixture"), false);
    showBootTime();
    const bool idle = !state.busyMarker.has_value();
    // An empty marker compares unequal to kAddMarker, so this is true only while an entry is being
    // added. Another change leaves the label alone and just disables the button.
    const bool adding = state.busyMarker == StartupSession::kAddMarker;
    addButton_->setLabel(ComposedText(adding ? QStringLiteral("Добавление…") : QStringLiteral("Добавить")));
    addButton_->setBusy(adding);
    // Adding also waits for a running listing; the two bulk buttons below depend on ticked rows
    // and the busy marker instead.
    addButton_->setEnabled(!state.loading && idle);
    const bool anyTicked = state.selection.selectedCount() > 0;
    disableButton_->setEnabled(anyTicked && idle);
    enableButton_->setEnabled(anyTicked && idle);
    // Counts the whole listing, not the rows left by a search: with 12 entries of which 5 are
    // enabled, the boxes show 12 and 5 whatever the query.
    const QList<StartupItemResult> all = state.listing ? state.listing->items : QList<StartupItemResult>();
    const auto enabledCount =
        std::count_if(all.begin(), all.end(), [](const auto& entry) { return entry.enabled; });
    totalMetric_->setValue(QString::number(all.size()));
    enabledMetric_->setValue(QString::number(enabledCount));
    // A running change does not disable refreshing; only a running listing does.
    refreshButton_->setEnabled(!state.loading);
    // The button shows itself busy only when an existing listing is being replaced, not during the
    // first one.
    refreshButton_->setBusy(state.loading && state.listing.has_value());
}

// Called from renderToolbar and from the language binding, so it has to cope with there being no
// listing yet.
void StartupPage::showBootTime() {
    const std::optional<StartupScanResult>& listing = session_->state().listing;
    const bool timed = listing && listing->performance;
    bootTime_->setVisible(timed);
    // Must precede the text, which dereferences both the listing and its performance data.
    if (!timed) return;
    bootTime_->setText(AppLocaleScope::translate(bootTime_, QStringLiteral("Время загрузки Windows")) +
                       QStringLiteral(": ") + formatBootDuration(listing->performance->bootDurationMs));
}
