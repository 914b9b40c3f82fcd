/*
 * Lays out the tools page and carries a tool from its tile to its outcome: a tap asks the session
 * for a plan, the plan card shows it, and its run button starts the run. The session holds the
 * state, and each change it signals redraws the tiles and the plan card. A tool is identified by
 * its index in the tools list, so the tiles and the selected tool must share that order. The two
 * operations are coroutines started by clicks, and after a wait each checks that the page is still
 * shown before using it.
 */
#include "ui/pages/tools/tools_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "domain/tools/system_tool_service.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/card_body.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/prompt_presenter.h"
#include "ui/components/status_pill.h"
#include "ui/components/tile_columns.h"
#include "ui/components/tinted_icon.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/tools/tool_plan_card.h"

namespace {

constexpr int kToolsPlanCardWidth = 350;
constexpr int kToolsNarrowGridHeight = 500;
constexpr int kToolsNarrowPlanHeight = 420;
constexpr int kToolsSpacing = 14;

AppText* tileText(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* shown = new AppText(text, style, parent);
    shown->setKeepsWordsWhole(true);
    return shown;
}

}  // namespace

const QList<SystemToolSpec>& ToolsPage::tools() {
    // Built on the first call and kept until the program ends, so references to its entries, such
    // as the one buildToolTile takes, stay valid. The command is what goes to the session; the
    // other fields are for display. buildToolGrid makes a tile for each entry, so a new one needs
    // no further code for its tile.
    static const QList<SystemToolSpec> specs{
        {QStringLiteral("SMART / состояние дисков"),
         QStringLiteral("Чтение доступных показателей здоровья накопителей"), QStringLiteral("monitor_heart"),
         QColor(0x20, 0xC9, 0x97), QStringLiteral("read_smart"), QStringLiteral("Без изменений")},
        {QStringLiteral("Проверка диска macOS"),
         QStringLiteral("Безопасный план проверки файловой системы системного тома"),
         QStringLiteral("fact_check"), QColor(0x25, 0x8F, 0xFF), QStringLiteral("verify_macos_volume"),
         QStringLiteral("Только проверка")},
        {QStringLiteral("Сведения о хранилище"),
         QStringLiteral("Тома, файловые системы и доступное пространство"), QStringLiteral("storage"),
         QColor(0x6C, 0x7C, 0xFF), QStringLiteral("inspect_macos_storage"), QStringLiteral("Только чтение")},
        {QStringLiteral("Time Machine"),
         QStringLiteral("Проверка состояния резервного копирования без запуска копии"),
         QStringLiteral("settings_backup_restore"), QColor(0xFF, 0xB2, 0x3D),
         QStringLiteral("time_machine_status"), QStringLiteral("Только чтение")},
        {QStringLiteral("Права доступа"),
         QStringLiteral("Обзор разрешений приложения и защищённых каталогов"),
         QStringLiteral("admin_panel_settings"), QColor(0x22, 0xB8, 0xCF),
         QStringLiteral("permissions_audit"), QStringLiteral("Без изменений")},
    };
    return specs;
}

ToolsPage::ToolsPage(std::shared_ptr<const SystemToolService> service, DialogPresenter presenter,
                     ElapsedClock clock, QWidget* parent)
    : QWidget(parent),
      session_(new ToolsSession(std::move(service), this)),
      presenter_(std::move(presenter)),
      clock_(std::move(clock)),
      layout_(columnLayout(this, kToolsSpacing)) {
    setObjectName(QStringLiteral("toolsPage"));
    // Built in reading order: the toolbar first, then the panes.
    buildToolbar();
    grid_ = buildToolGrid();
    planCard_ = new ToolPlanCard();
    connect(planCard_, &ToolPlanCard::prepareRequested, this, [this] { requestPlan(state().selectedTool); });
    connect(planCard_, &ToolPlanCard::runRequested, this, [this] {
        // The state may hold no plan, so it is checked before the dereference. runPlan takes a
        // copy, which stays whole across its waits even if the session's plan is replaced
        // meanwhile.
        if (state().plan) runPlan(*state().plan);
    });
    new CardBody(this, kWideLayoutWidth, layout_, kToolsSpacing,
                 {{grid_, 0, kToolsNarrowGridHeight},
                  {planCard_->card(), kToolsPlanCardWidth, kToolsNarrowPlanHeight}},
                 CardBody::Placement::belowToolbar);
    connect(session_, &ToolsSession::changed, this, &ToolsPage::render);
    // The signal reports later changes only, so the first drawing is called by hand. It has to
    // come last, because render goes through tiles_ and planCard_.
    render();
}

// --- Operations -------------------------------------------------------------

QCoro::Task<> ToolsPage::requestPlan(int toolIndex) {
    const QPointer<ToolsPage> alive(this);
    // The index must be valid for tools(), 0 to 4 with the five entries above, since at() does not
    // accept others.
    QCoro::Task<std::optional<QString>> asking =
        session_->requestPlan(toolIndex, tools().at(toolIndex).command);
    const std::optional<QString> failure = co_await std::move(asking);
    // The page may have been destroyed during the wait, so alive is tested before anything is
    // reached through this. A success shows nothing here: the plan is drawn when the session
    // signals its change.
    if (isViewShown(alive) && failure)
        MessageBar::show(this, ComposedText(*failure), MessageBar::Kind::Failure);
}

QCoro::Task<> ToolsPage::runPlan(SystemToolPlan plan) {
    const QPointer<ToolsPage> alive(this);
    QCoro::Task<> consenting = session_->recordConsent(plan);
    // The recording of consent is awaited to its end before the run is asked for, so the run
    // cannot overtake it.
    co_await std::move(consenting);
    if (!isViewShown(alive)) co_return;
    // Shared between the dialog, which gets it read-only, and the callback below, which overwrites
    // it. Each holds a shared_ptr of its own, so the progress lives as long as either needs it.
    auto progress = std::make_shared<SystemToolProgress>(SystemToolProgress{
        QStringLiteral("preparing"), std::nullopt, QStringLiteral("Подготовка защищённой проверки")});
    auto* dialog = new SystemToolProgressDialog(plan, progress, clock_, window());
    // The dialog can be destroyed while the run goes on, for instance with the window that is its
    // parent. The QPointer then turns null and the closing step is skipped.
    const QPointer<SystemToolProgressDialog> progressDialog(dialog);
    // Shown while the run goes on; closed below when it ends.
    presenter_(dialog);
    // The run starts without awaiting the presenter's task above, because it is this coroutine
    // that closes the dialog once the run ends.
    QCoro::Task<Attempt<SystemToolExecutionResult>> running =
        session_->run(plan, [progress](const SystemToolProgress& now) { *progress = now; });
    const Attempt<SystemToolExecutionResult> result = co_await std::move(running);
    // Closed before the check on the page, so the dialog goes away even when the page was left
    // during the run.
    if (progressDialog) progressDialog->done(QDialog::Accepted);
    if (!isViewShown(alive)) co_return;
    // A run that gave no result is reported in the message bar; result.value is dereferenced only
    // past this check.
    if (!result) {
        MessageBar::show(this, ComposedText(result.failure), MessageBar::Kind::Failure);
        co_return;
    }
    // None of this platform's tools has a repair command, so no repair is offered.
    QCoro::Task<int> showing = presenter_(new SystemToolResultDialog(*result.value, false, window()));
    co_await std::move(showing);
}

// --- Building ---------------------------------------------------------------

void ToolsPage::buildToolbar() {
    auto* leading = new StatusPill(QStringLiteral("БЕЗОПАСНЫЙ РЕЖИМ"), accent::statusGreen,
                                   QStringLiteral("verified_user"));
    auto* confirmed = new StatusPill(QStringLiteral("ЗАПУСК ПО ПОДТВЕРЖДЕНИЮ"), accent::statusBlue,
                                     QStringLiteral("task_alt"));
    layout_->addWidget(new PageToolbar(leading, {confirmed}));
}

ZCard* ToolsPage::buildToolTile(int index) {
    const SystemToolSpec& spec = tools().at(index);
    auto* content = new QWidget();
    auto* row = rowLayout(content, 12);
    row->addWidget(new TintedIcon(spec.icon, spec.accent, 42, TintedIcon::Shape::RoundedSquare, content), 0,
                   Qt::AlignTop);
    auto* texts = columnLayout(nullptr, 4);
    // The texts wrap rather than end in an ellipsis, between words only: a
    // tile asks for the width of its longest word, and the grid gives it.
    texts->addWidget(tileText(spec.title, semibold(14), content));
    texts->addWidget(tileText(spec.description, muted(12), content));
    texts->addWidget(tileText(
        spec.effect, TextStyle{.fontSize = 11, .weight = QFont::DemiBold, .colour = spec.accent}, content));
    // A tile beside a taller one keeps its texts together at the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* chevron = new MaterialIconView(QStringLiteral("chevron_right"), 20, content);
    chevron->setOpacity(0.5);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    auto* tile = new ZCard(content);
    tile->setObjectName(QStringLiteral("toolTile%1").arg(index));
    tile->setPadding(14);
    // The returned task is dropped. A QCoro coroutine runs on without it, and requestPlan reports
    // its own failure.
    tile->setTapAction([this, index] { requestPlan(index); });
    return tile;
}

ZCard* ToolsPage::buildToolGrid() {
    auto* content = new QWidget();
    // Two equal columns, or one where a half would break a tile's words.
    auto* grid = new TileColumns(2, 12, content);
    for (int index = 0; index < tools().size(); ++index) {
        // Appended in index order, so tiles_.at(i) belongs to tools().at(i); render relies on this
        // to highlight the selected tool.
        tiles_.append(buildToolTile(index));
        grid->addWidget(tiles_.last());
    }
    auto* card = new ZCard(transparentScroll(content));
    card->setTitle(QStringLiteral("Системные инструменты macOS"));
    card->setIcon(QStringLiteral("build_circle"));
    return card;
}

// --- Rendering --------------------------------------------------------------

void ToolsPage::render() {
    // selectedTool both lights one tile and fetches the spec for the plan card, so it has to be a
    // valid index even before the user has picked anything.
    const ToolsSessionState& state = session_->state();
    for (int index = 0; index < tiles_.size(); ++index)
        tiles_.at(index)->setHighlighted(index == state.selectedTool);
    planCard_->render(state, tools().at(state.selectedTool));
}
