#include "ui/pages/tools/tools_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "bridge/coded_error.h"
#include "domain/tools/system_tool_service.h"
#include "l10n/display_labels.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/divider.h"
#include "ui/components/flow_row.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/prompt_presenter.h"
#include "ui/components/split_page_content.h"
#include "ui/components/status_pill.h"
#include "ui/components/tinted_icon.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"

namespace {

constexpr int kPlanCardWidth = 350;
constexpr int kNarrowGridHeight = 500;
constexpr int kNarrowPlanHeight = 420;
constexpr int kSpacing = 14;
const QColor kGreenPill(0x25, 0xC7, 0x7A);
const QColor kBluePill(0x25, 0x8F, 0xFF);

TextStyle strongStyle(qreal size) {
    TextStyle style;
    style.fontSize = size;
    style.weight = QFont::DemiBold;
    return style;
}

// A step's number in a circle tinted with the theme's primary colour, in the
// theme's text colour.
class StepBadge : public QWidget {
  public:
    StepBadge(int number, QWidget* parent) : QWidget(parent), number_(QString::number(number)) {
        setFixedSize(22, 22);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = AppTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.primary, 0.16));
        painter.drawEllipse(rect());
        QFont font = painter.font();
        font.setPixelSize(11);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(theme.text);
        painter.drawText(rect(), Qt::AlignCenter, number_);
    }

  private:
    QString number_;
};

QWidget* infoRow(const QString& label, const QString& value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* name = new AppText(label, muted(12), row);
    name->setSingleLine();
    layout->addWidget(name);
    auto* shown = new AppText(value, TextStyle{}, row);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(shown, 1);
    return row;
}

QWidget* stepRow(int number, const QString& step, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new StepBadge(number, row), 0, Qt::AlignTop);
    // The steps come from the bridge or the helper, in Russian; translated whole when a key.
    layout->addWidget(new AppText(step, TextStyle{}, row), 1);
    return row;
}

}  // namespace

const QList<SystemToolSpec>& ToolsPage::tools() {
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
      service_(std::move(service)),
      presenter_(std::move(presenter)),
      clock_(std::move(clock)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("toolsPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    render();
}

void ToolsPage::showState(ToolsPageState state) {
    state_ = std::move(state);
    render();
}

void ToolsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (renderedWide_ != (width() >= kWideLayoutWidth)) render();
}

QCoro::Task<> ToolsPage::requestPlan(int toolIndex) {
    const QPointer<ToolsPage> alive(this);
    state_.selectedTool = toolIndex;
    state_.plan.reset();
    state_.busy = true;
    render();
    std::optional<SystemToolPlan> plan;
    std::optional<QString> failure;
    try {
        QCoro::Task<SystemToolPlan> asking = service_->requestPlan(tools().at(toolIndex).command);
        plan = co_await std::move(asking);
    } catch (const CodedError& error) {
        failure = error.message();
    }
    if (!isViewShown(alive)) co_return;
    // A later tap may have chosen another tool meanwhile: only its own plan is shown.
    if (state_.selectedTool == toolIndex) state_.plan = plan;
    state_.busy = false;
    render();
    if (failure) MessageBar::show(this, ComposedText(*failure), MessageBar::Kind::Failure);
}

QCoro::Task<> ToolsPage::runPlan(SystemToolPlan plan) {
    const QPointer<ToolsPage> alive(this);
    QCoro::Task<> consenting = service_->recordPlanConsent(plan);
    co_await std::move(consenting);
    if (!isViewShown(alive)) co_return;
    state_.busy = true;
    render();
    auto progress = std::make_shared<SystemToolProgress>(SystemToolProgress{
        QStringLiteral("preparing"), std::nullopt, QStringLiteral("Подготовка защищённой проверки")});
    auto* dialog = new SystemToolProgressDialog(plan, progress, clock_, window());
    const QPointer<SystemToolProgressDialog> progressDialog(dialog);
    // Shown while the run goes on; closed below when it ends.
    presenter_(dialog);
    std::optional<SystemToolExecutionResult> result;
    std::optional<QString> failure;
    try {
        QCoro::Task<SystemToolExecutionResult> running =
            service_->executePlan(plan, [progress](const SystemToolProgress& now) { *progress = now; });
        result = co_await std::move(running);
    } catch (const CodedError& error) {
        failure = error.message();
    }
    if (progressDialog) progressDialog->done(QDialog::Accepted);
    if (!isViewShown(alive)) co_return;
    state_.busy = false;
    render();
    if (failure) {
        MessageBar::show(this, ComposedText(*failure), MessageBar::Kind::Failure);
        co_return;
    }
    // None of this platform's tools has a repair command, so no repair is offered.
    QCoro::Task<int> showing = presenter_(new SystemToolResultDialog(*result, false, window()));
    co_await std::move(showing);
}

void ToolsPage::render() {
    const bool wide = width() >= kWideLayoutWidth;
    renderedWide_ = wide;
    // Built in reading order: the toolbar first, then the panes.
    QWidget* bar = toolbar();
    QWidget* main = toolGrid();
    QWidget* side = planCard();
    swapPageContent(layout_, content_,
                    splitPageContent(bar, main, side, wide,
                                     {kSpacing, kPlanCardWidth, kNarrowGridHeight, kNarrowPlanHeight}));
}

QWidget* ToolsPage::toolbar() {
    auto* leading =
        new StatusPill(QStringLiteral("БЕЗОПАСНЫЙ РЕЖИМ"), kGreenPill, QStringLiteral("verified_user"));
    auto* confirmed =
        new StatusPill(QStringLiteral("ЗАПУСК ПО ПОДТВЕРЖДЕНИЮ"), kBluePill, QStringLiteral("task_alt"));
    return new PageToolbar(leading, {confirmed});
}

QWidget* ToolsPage::toolTile(int index) {
    const SystemToolSpec& spec = tools().at(index);
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new TintedIcon(spec.icon, spec.accent, 42, TintedIcon::Shape::RoundedSquare, content), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    // The title and the description wrap rather than end in an ellipsis: two
    // tiles side by side in a narrow window leave them little width.
    texts->addWidget(new AppText(spec.title, strongStyle(14), content));
    texts->addWidget(new AppText(spec.description, muted(12), content));
    TextStyle effectStyle = strongStyle(11);
    effectStyle.colour = spec.accent;
    texts->addWidget(new AppText(spec.effect, effectStyle, content));
    // A tile beside a taller one keeps its texts together at the top.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    auto* chevron = new MaterialIconView(QStringLiteral("chevron_right"), 20, content);
    chevron->setOpacity(0.5);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    auto* tile = new ZCard(content);
    tile->setObjectName(QStringLiteral("toolTile%1").arg(index));
    tile->setPadding(14);
    tile->setHighlighted(index == state_.selectedTool);
    tile->setTapAction([this, index] { requestPlan(index); });
    return tile;
}

QWidget* ToolsPage::toolGrid() {
    auto* content = new QWidget();
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    for (int index = 0; index < tools().size(); ++index)
        grid->addWidget(toolTile(index), index / 2, index % 2);
    grid->setRowStretch(static_cast<int>((tools().size() + 1) / 2), 1);
    // Equal halves, however long the texts of either column are.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto* card = new ZCard(transparentScroll(content));
    card->setTitle(QStringLiteral("Системные инструменты macOS"));
    card->setIcon(QStringLiteral("build_circle"));
    return card;
}

QWidget* ToolsPage::planCard() {
    QWidget* content = nullptr;
    if (state_.busy && !state_.plan) {
        content = new QWidget();
        auto* column = new QVBoxLayout(content);
        column->addStretch(1);
        column->addWidget(new BusySpinner(28, content), 0, Qt::AlignCenter);
        column->addStretch(1);
    } else if (state_.plan) {
        content = shownPlan(*state_.plan);
    } else {
        content = noPlan();
    }
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("planCard"));
    card->setTitle(QStringLiteral("Безопасный план"));
    card->setIcon(QStringLiteral("shield"));
    return card;
}

QWidget* ToolsPage::noPlan() {
    const SystemToolSpec& spec = tools().at(state_.selectedTool);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("noPlan"));
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    column->addStretch(1);
    auto* icon = new MaterialIconView(spec.icon, 48, content);
    icon->setColour(spec.accent);
    column->addWidget(icon, 0, Qt::AlignCenter);
    auto* title = new AppText(spec.title, strongStyle(16), content);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* hint = new AppText(
        QStringLiteral("Нажмите карточку, чтобы получить план действий. Никакие команды не будут выполнены."),
        muted(12), content);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    auto* prepare = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("checklist"),
                                     QStringLiteral("Подготовить план"), content);
    prepare->setObjectName(QStringLiteral("preparePlanButton"));
    prepare->setEnabled(!state_.busy);
    connect(prepare, &QAbstractButton::clicked, this, [this] { requestPlan(state_.selectedTool); });
    column->addWidget(prepare, 0, Qt::AlignCenter);
    column->addStretch(2);
    return content;
}

QWidget* ToolsPage::shownPlan(const SystemToolPlan& plan) {
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("shownPlan"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The source follows the title, on a line of its own when the card is too narrow for both.
    auto* header = new FlowRow(8);
    // The plan's title is the bridge's or the helper's Russian text.
    header->addWidget(new AppText(plan.title, strongStyle(15), body));
    auto* source = new StatusPill(localizedSource(plan.source), kGreenPill, QString(), true, body);
    source->setObjectName(QStringLiteral("planSource"));
    source->setCapitals(true);
    header->addWidget(source);
    column->addLayout(header);
    column->addWidget(infoRow(QStringLiteral("Доступ"),
                              plan.requiresElevation ? QStringLiteral("Нужны права администратора")
                                                     : QStringLiteral("Без прав администратора"),
                              body));
    column->addWidget(infoRow(
        QStringLiteral("Изменения"),
        plan.changesSystem ? QStringLiteral("Предусмотрены планом") : QStringLiteral("Только чтение"), body));
    column->addWidget(new Divider(body));
    column->addWidget(new AppText(QStringLiteral("Шаги"), strongStyle(13), body));
    for (int index = 0; index < plan.steps.size(); ++index) {
        column->addWidget(stepRow(index + 1, plan.steps.at(index), body));
    }
    column->addStretch(1);
    auto* holder = new QWidget();
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    outer->addWidget(transparentScroll(body), 1);
    auto* run = plan.changesSystem
                    ? new ActionButton(ActionButton::Kind::Filled, QStringLiteral("shield"),
                                       QStringLiteral("Выполнить по плану"), holder)
                    : new ActionButton(ActionButton::Kind::Filled, QStringLiteral("play_arrow"),
                                       QStringLiteral("Запустить проверку"), holder);
    run->setObjectName(QStringLiteral("runPlanButton"));
    run->setEnabled(!state_.busy);
    run->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(run, &QAbstractButton::clicked, this, [this, plan] { runPlan(plan); });
    outer->addWidget(run);
    return holder;
}
