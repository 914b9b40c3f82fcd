#include "ui/pages/startup/startup_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "bridge/coded_error.h"
#include "domain/startup/startup_client.h"
#include "domain/startup/startup_failures.h"
#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/cross_fade.h"
#include "ui/components/detail_line.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/material_icons.h"
#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/shift_selection.h"
#include "ui/components/source_badge.h"
#include "ui/components/split_page_content.h"
#include "ui/components/status_pill.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/toggle_switch.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/startup/startup_add_dialog.h"

namespace {

constexpr int kDetailsWidth = 285;
constexpr int kNarrowTableHeight = 500;
constexpr int kNarrowDetailsHeight = 330;
constexpr int kSpacing = 14;
constexpr int kRowHeight = 46;
constexpr int kStateWidth = 110;
const QColor kGreen(0x25, 0xC7, 0x7A);
const QColor kBlue(0x25, 0x8F, 0xFF);
const QColor kRed(0xFF, 0x53, 0x53);
const QColor kAmber(0xFF, 0xB2, 0x3D);

QList<TableCellSpec> startupColumns() {
    return {{QStringLiteral("Программа"), 3},
            {QStringLiteral("Источник"), 2},
            {QStringLiteral("Влияние"), 0, 110},
            {QStringLiteral("Состояние"), 0, kStateWidth}};
}

QColor impactColour(const QString& impact) {
    if (impact == QLatin1String("high")) return kRed;
    if (impact == QLatin1String("low")) return kGreen;
    return kAmber;
}

QString stateTooltip(const StartupItemResult& entry) {
    if (!entry.isMutable)
        return QStringLiteral("Системная запись защищена: изменение в Kalvor Ravirov недоступно");
    const bool administrator = startupRequiresAdministrator(entry);
    if (!entry.enabled) {
        return administrator
                   ? QStringLiteral("Отключено — для включения macOS запросит пароль администратора")
                   : QStringLiteral("Отключено — нажмите, чтобы включить");
    }
    return administrator ? QStringLiteral("Включено — для отключения macOS запросит пароль администратора")
                         : QStringLiteral("Включено — нажмите, чтобы отключить");
}

void translateTooltip(QWidget* widget, const QString& tooltip) {
    bindTranslation(widget,
                    [widget, tooltip] { widget->setToolTip(AppLocaleScope::translate(widget, tooltip)); });
}

// A table row: highlighted when selected, a click selects it.
class StartupRowView : public QWidget {
  public:
    StartupRowView(bool highlighted, std::function<void()> onTap)
        : highlighted_(highlighted), onTap_(std::move(onTap)) {
        setFixedHeight(kRowHeight);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) onTap_();
    }
    void paintEvent(QPaintEvent*) override {
        const AppTheme theme = AppTheme::of(this);
        QPainter painter(this);
        if (highlighted_) painter.fillRect(rect(), withOpacity(theme.primary, 0.12));
        painter.setPen(QPen(withOpacity(theme.divider, 0.6), 1));
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    }

  private:
    bool highlighted_;
    std::function<void()> onTap_;
};

QPushButton* detailButton(const QString& icon, const QString& text, std::optional<QColor> colour,
                          QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setMinimumHeight(34);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    bindTranslation(button, [button, icon, text, colour] {
        button->setText(AppLocaleScope::translate(button, text));
        const QColor shown = colour.value_or(AppTheme::of(button).text);
        button->setIcon(MaterialIcons::icon(icon, shown, 18));
    });
    if (colour) {
        // Only the text's colour is set; the rest follows the theme.
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, *colour);
        button->setPalette(palette);
    }
    return button;
}

TextStyle headingStyle() {
    TextStyle style;
    style.fontSize = 14;
    style.weight = QFont::DemiBold;
    return style;
}

}  // namespace

QString startupItemKey(const StartupItemResult& entry) {
    if (!entry.id.isEmpty()) return entry.id;
    return entry.source + QChar(0) + entry.path;
}

bool startupRequiresAdministrator(const StartupItemResult& entry) {
    return entry.source.startsWith(QLatin1String("System "));
}

StartupPage::StartupPage(const StartupClient& client, const PromptPresenter& prompts,
                         DialogPresenter presenter, QWidget* parent)
    : QWidget(parent),
      client_(client),
      prompts_(prompts),
      presenter_(std::move(presenter)),
      layout_(new QVBoxLayout(this)),
      search_(new QLineEdit()) {
    setObjectName(QStringLiteral("startupPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    search_->setObjectName(QStringLiteral("startupSearch"));
    search_->setClearButtonEnabled(true);
    bindTranslation(search_, [field = search_] {
        field->setPlaceholderText(AppLocaleScope::translate(field, QStringLiteral("Поиск программ…")));
    });
    connect(search_, &QLineEdit::textEdited, this, &StartupPage::setQuery);
    render();
}

void StartupPage::start() { scan(); }

void StartupPage::showState(StartupPageState state) {
    state_ = std::move(state);
    search_->setText(state_.query);
    render();
}

QList<StartupItemResult> StartupPage::visibleItems() const {
    if (!state_.listing) return {};
    const QString query = state_.query.trimmed().toLower();
    if (query.isEmpty()) return state_.listing->items;
    QList<StartupItemResult> visible;
    for (const StartupItemResult& entry : state_.listing->items) {
        const QString sourceLabel = AppLocaleScope::translate(this, localizedStartupSource(entry.source));
        if (entry.name.toLower().contains(query) || sourceLabel.toLower().contains(query) ||
            entry.path.toLower().contains(query)) {
            visible.append(entry);
        }
    }
    return visible;
}

QStringList StartupPage::selectableKeys() const {
    QStringList keys;
    for (const StartupItemResult& entry : visibleItems()) {
        if (entry.isMutable) keys.append(startupItemKey(entry));
    }
    return keys;
}

void StartupPage::setQuery(const QString& query) {
    state_.query = query;
    state_.selectedIndex = 0;
    render();
}

void StartupPage::selectRow(int visibleIndex) {
    state_.selectedIndex = visibleIndex;
    render();
}

void StartupPage::tickRow(const QString& key, bool ticked, bool shift) {
    state_.selection.toggle(selectableKeys(), key, ticked, shift);
    render();
}

void StartupPage::tickAll(bool ticked) {
    state_.selection.toggleAll(selectableKeys(), ticked);
    render();
}

void StartupPage::takeListing(StartupScanResult listing) {
    state_.listing = std::move(listing);
    state_.selectedIndex = 0;
    state_.selection.clear();
}

void StartupPage::showFailure(const QString& message) {
    MessageBar::show(this, ComposedText(message), MessageBar::Kind::Failure);
}

QString StartupPage::formatBootDuration(qint64 milliseconds) const {
    const qint64 seconds = std::llround(static_cast<double>(milliseconds) / 1000.0);
    const QString secondsUnit = AppLocaleScope::translate(this, QStringLiteral("сек."));
    if (seconds < 60) return QString::number(seconds) + QLatin1Char(' ') + secondsUnit;
    return QString::number(seconds / 60) + QLatin1Char(' ') +
           AppLocaleScope::translate(this, QStringLiteral("мин.")) + QLatin1Char(' ') +
           QString::number(seconds % 60) + QLatin1Char(' ') + secondsUnit;
}

QCoro::Task<> StartupPage::scan() {
    const QPointer<StartupPage> alive(this);
    state_.loading = true;
    render();
    StartupScanResult listing = StartupScanResult::unavailable();
    try {
        QCoro::Task<StartupScanResult> listing_ = client_.scanStartup();
        listing = co_await std::move(listing_);
    } catch (const std::exception&) {
        // An unreadable answer shows as an unavailable listing.
    }
    if (!isViewShown(alive)) co_return;
    takeListing(std::move(listing));
    state_.loading = false;
    render();
}

QCoro::Task<> StartupPage::changeStartup(StartupItemResult entry, bool enabled) {
    if (state_.busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    if (!entry.isMutable) {
        MessageBar::show(
            this,
            ComposedText(QStringLiteral(
                "Эта системная запись защищена. Измените её штатными средствами Windows или macOS.")),
            MessageBar::Kind::Caution);
        co_return;
    }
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
        QCoro::Task<bool> asking = prompts_.ask(this, question);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !isViewShown(alive) || state_.busyMarker) co_return;
    }
    state_.busyMarker = entry.id;
    render();
    std::optional<StartupScanResult> listing;
    std::optional<QString> failure;
    try {
        QCoro::Task<std::optional<StartupScanResult>> changing = client_.setStartupEnabled(entry, enabled);
        listing = co_await std::move(changing);
    } catch (const CodedError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = startupErrorMessage(QStringLiteral("core_error"));
    }
    if (!isViewShown(alive)) co_return;
    state_.busyMarker.reset();
    if (listing) takeListing(std::move(*listing));
    render();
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

QCoro::Task<> StartupPage::changeSelectedStartup(bool enabled) {
    if (state_.busyMarker || !state_.listing) co_return;
    const QPointer<StartupPage> alive(this);
    QList<StartupItemResult> targets;
    for (const StartupItemResult& entry : state_.listing->items) {
        if (state_.selection.contains(startupItemKey(entry)) && entry.isMutable && entry.enabled != enabled) {
            targets.append(entry);
        }
    }
    if (targets.isEmpty()) {
        MessageBar::show(
            this,
            ComposedText(QStringLiteral("В выбранных строках нет доступных для этого действия записей.")));
        co_return;
    }
    if (std::any_of(targets.begin(), targets.end(), startupRequiresAdministrator)) {
        PromptRequest question{enabled ? QStringLiteral("Включить выбранные системные записи?")
                                       : QStringLiteral("Отключить выбранные системные записи?"),
                               ComposedText(QStringLiteral(
                                   "Для системных LaunchAgent и LaunchDaemon macOS запросит пароль "
                                   "администратора. Записи не удаляются: их можно включить обратно в этом же "
                                   "разделе.")),
                               QStringLiteral("Отмена"),
                               enabled ? QStringLiteral("Включить") : QStringLiteral("Отключить"), QString()};
        QCoro::Task<bool> asking = prompts_.ask(this, question);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !isViewShown(alive) || state_.busyMarker) co_return;
    }
    state_.busyMarker = kBulkMarker;
    render();
    int changed = 0;
    int failed = 0;
    for (const StartupItemResult& target : targets) {
        try {
            QCoro::Task<std::optional<StartupScanResult>> changing =
                client_.setStartupEnabled(target, enabled, false);
            co_await std::move(changing);
            ++changed;
        } catch (const std::exception&) {
            ++failed;
        }
        if (!isViewShown(alive)) co_return;
    }
    QCoro::Task<> listing = scan();
    co_await std::move(listing);
    if (!isViewShown(alive)) co_return;
    state_.busyMarker.reset();
    render();
    ComposedText message(QStringLiteral("Изменено записей: "));
    message.addValue(QString::number(changed)).addValue(QStringLiteral("."));
    if (failed > 0) {
        message.add(QStringLiteral(" Не удалось изменить: "))
            .addValue(QString::number(failed) + QStringLiteral("."));
    }
    MessageBar::show(this, message, failed > 0 ? MessageBar::Kind::Caution : MessageBar::Kind::Success);
}

QCoro::Task<> StartupPage::removeStartup(StartupItemResult entry) {
    if (!entry.isMutable || state_.busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    PromptRequest question{
        QStringLiteral("Удалить запись автозагрузки?"),
        ComposedText(QStringLiteral("«"))
            .addValue(entry.name)
            .add(QStringLiteral("» больше не будет запускаться при входе в систему. Это не "
                                "удалит саму программу или файл.")),
        QStringLiteral("Отмена"), QStringLiteral("Удалить запись"), QStringLiteral("delete")};
    QCoro::Task<bool> asking = prompts_.ask(this, question);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !isViewShown(alive) || state_.busyMarker) co_return;
    state_.busyMarker = entry.id;
    render();
    std::optional<StartupScanResult> listing;
    std::optional<QString> failure;
    try {
        QCoro::Task<StartupScanResult> removing = client_.removeStartup(entry);
        listing = co_await std::move(removing);
    } catch (const CodedError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = startupErrorMessage(QStringLiteral("core_error"));
    }
    if (!isViewShown(alive)) co_return;
    state_.busyMarker.reset();
    if (listing) takeListing(std::move(*listing));
    render();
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

QCoro::Task<> StartupPage::openStartupLocation(StartupItemResult entry) {
    if (!entry.isMutable || state_.busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    state_.busyMarker = entry.id;
    render();
    std::optional<QString> failure;
    try {
        QCoro::Task<void> revealing = client_.openStartupLocation(entry);
        co_await std::move(revealing);
    } catch (const CodedError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = startupErrorMessage(QStringLiteral("core_error"));
    }
    if (!isViewShown(alive)) co_return;
    state_.busyMarker.reset();
    render();
    if (failure) showFailure(*failure);
}

QCoro::Task<> StartupPage::addStartup() {
    if (state_.busyMarker) co_return;
    const QPointer<StartupPage> alive(this);
    auto* dialog = new StartupAddDialog([this] { return client_.pickStartupPath(); }, window());
    auto typed = std::make_shared<QString>();
    connect(dialog, &QDialog::accepted, dialog, [dialog, typed] { *typed = dialog->path(); });
    QCoro::Task<int> showing = presenter_(dialog);
    co_await std::move(showing);
    if (typed->trimmed().isEmpty() || !isViewShown(alive) || state_.busyMarker) co_return;
    state_.busyMarker = kAddMarker;
    render();
    std::optional<StartupScanResult> listing;
    std::optional<QString> failure;
    try {
        QCoro::Task<StartupScanResult> adding = client_.addStartupPath(*typed);
        listing = co_await std::move(adding);
    } catch (const CodedError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = startupErrorMessage(QStringLiteral("core_error"));
    }
    if (!isViewShown(alive)) co_return;
    state_.busyMarker.reset();
    if (listing) takeListing(std::move(*listing));
    render();
    if (failure) {
        showFailure(*failure);
        co_return;
    }
    MessageBar::show(this, ComposedText(QStringLiteral("Программа добавлена в автозагрузку.")),
                     MessageBar::Kind::Success);
}

void StartupPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (renderedWide_ != (width() >= kWideLayoutWidth)) render();
}

void StartupPage::render() {
    previousStateLooks_ = std::exchange(shownStateLooks_, {});
    const bool searching = search_->hasFocus();
    const bool wide = width() >= kWideLayoutWidth;
    renderedWide_ = wide;
    // Built in reading order: the toolbar first, then the panes.
    QWidget* bar = toolbar();
    QWidget* main = tableCard();
    QWidget* side = detailCard();
    swapPageContent(layout_, content_,
                    splitPageContent(bar, main, side, wide,
                                     {kSpacing, kDetailsWidth, kNarrowTableHeight, kNarrowDetailsHeight}));
    if (searching) search_->setFocus();
}

QWidget* StartupPage::toolbar() {
    auto* leading = new QWidget();
    auto* badges = new QHBoxLayout(leading);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(8);
    badges->addWidget(
        new SourceBadge(state_.listing ? state_.listing->source : QStringLiteral("fixture"), false));
    badges->addWidget(
        new StatusPill(QStringLiteral("БЕЗОПАСНОЕ УПРАВЛЕНИЕ"), kGreen, QStringLiteral("verified_user")));
    if (state_.listing && state_.listing->performance) {
        auto* boot = new StatusPill(QString(), kBlue, QStringLiteral("timer"), false);
        boot->setObjectName(QStringLiteral("bootTimePill"));
        const qint64 duration = state_.listing->performance->bootDurationMs;
        bindTranslation(boot, [this, boot, duration] {
            boot->findChild<AppText*>()->setText(
                AppLocaleScope::translate(boot, QStringLiteral("Время загрузки Windows")) +
                QStringLiteral(": ") + formatBootDuration(duration));
        });
        badges->addWidget(boot);
    }
    badges->addStretch(1);

    const bool idle = !state_.busyMarker.has_value();
    const bool adding = state_.busyMarker == kAddMarker;
    auto* add = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("add"),
                                 adding ? QStringLiteral("Добавление…") : QStringLiteral("Добавить"));
    add->setObjectName(QStringLiteral("addStartupButton"));
    add->setBusy(adding);
    add->setEnabled(!state_.loading && idle);
    connect(add, &QAbstractButton::clicked, this, [this] { addStartup(); });
    const bool anyTicked = state_.selection.selectedCount() > 0;
    auto* disable = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("block"),
                                     QStringLiteral("Отключить выбранные"));
    disable->setObjectName(QStringLiteral("disableSelectedButton"));
    disable->setEnabled(anyTicked && idle);
    connect(disable, &QAbstractButton::clicked, this, [this] { changeSelectedStartup(false); });
    auto* enable = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("check_circle"),
                                    QStringLiteral("Включить выбранные"));
    enable->setObjectName(QStringLiteral("enableSelectedButton"));
    enable->setEnabled(anyTicked && idle);
    connect(enable, &QAbstractButton::clicked, this, [this] { changeSelectedStartup(true); });
    const QList<StartupItemResult> all = state_.listing ? state_.listing->items : QList<StartupItemResult>();
    const auto enabledCount =
        std::count_if(all.begin(), all.end(), [](const auto& entry) { return entry.enabled; });
    auto* total = new MetricBox(QStringLiteral("apps"), kBlue, QStringLiteral("Всего программ"),
                                QString::number(all.size()), QString(), true);
    auto* enabled = new MetricBox(QStringLiteral("power_settings_new"), kGreen, QStringLiteral("Включено"),
                                  QString::number(enabledCount), QString(), true);
    auto* refresh =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setEnabled(!state_.loading);
    connect(refresh, &QAbstractButton::clicked, this, [this] { scan(); });
    return new PageToolbar(leading, {add, disable, enable, total, enabled, refresh});
}

QWidget* StartupPage::tableCard() {
    const QList<StartupItemResult> visible = visibleItems();
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(search_);
    auto* all = new TickBox();
    all->setObjectName(QStringLiteral("selectAllBox"));
    const QStringList keys = selectableKeys();
    all->setCheckState(state_.selection.allSelected(keys)    ? Qt::Checked
                       : state_.selection.someSelected(keys) ? Qt::PartiallyChecked
                                                             : Qt::Unchecked);
    all->setEnabled(!keys.isEmpty());
    connect(all, &TickBox::toggledByUser, this, &StartupPage::tickAll);
    column->addWidget(new TableHeader(startupColumns(), all));
    column->addWidget(tableRows(visible), 1);
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("startupTableCard"));
    // The count is a value inside the translated title.
    card->setTitle(QStringLiteral("Все программы (") + QString::number(visible.size()) + QLatin1Char(')'),
                   false);
    bindTranslation(card, [card, count = visible.size()] {
        card->setTitle(AppLocaleScope::translate(card, QStringLiteral("Все программы (")) +
                           QString::number(count) + QLatin1Char(')'),
                       false);
    });
    card->setIcon(QStringLiteral("rocket_launch"));
    return card;
}

QWidget* StartupPage::tableRows(const QList<StartupItemResult>& visible) {
    if (state_.loading) {
        auto* holder = new QWidget();
        auto* column = new QVBoxLayout(holder);
        column->addStretch(1);
        column->addWidget(new BusySpinner(28, holder), 0, Qt::AlignCenter);
        column->addStretch(1);
        return holder;
    }
    if (visible.isEmpty()) {
        auto* empty =
            new EmptyState(QStringLiteral("search_off"),
                           state_.query.trimmed().isEmpty() ? QStringLiteral("Автозагрузка пуста")
                                                            : QStringLiteral("По запросу ничего не найдено"));
        empty->setObjectName(QStringLiteral("startupEmpty"));
        return empty;
    }
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int index = 0; index < visible.size(); ++index) column->addWidget(row(visible.at(index), index));
    column->addStretch(1);
    return transparentScroll(list);
}

QWidget* StartupPage::row(const StartupItemResult& entry, int visibleIndex) {
    const int highlighted = std::clamp(state_.selectedIndex, 0, static_cast<int>(visibleItems().size()) - 1);
    auto* view =
        new StartupRowView(visibleIndex == highlighted, [this, visibleIndex] { selectRow(visibleIndex); });
    view->setObjectName(QStringLiteral("startupRow"));
    auto* layout = new QHBoxLayout(view);
    layout->setContentsMargins(TableHeader::kHorizontalPadding, 0, TableHeader::kHorizontalPadding, 0);
    layout->setSpacing(TableHeader::kCellSpacing);
    auto* tick = new TickBox(view);
    const QString key = startupItemKey(entry);
    tick->setCheckState(state_.selection.contains(key) ? Qt::Checked : Qt::Unchecked);
    tick->setEnabled(entry.isMutable);
    connect(tick, &TickBox::toggledByUser, this, [this, key, visibleIndex](bool ticked) {
        state_.selectedIndex = visibleIndex;
        tickRow(key, ticked, shiftSelectionPressed());
    });
    layout->addWidget(tick);
    const QList<TableCellSpec> columns = startupColumns();
    auto* name = new AppText(entry.name, TextStyle{}, view);
    name->setTranslate(false);
    name->setSingleLine();
    columns.at(0).addCell(layout, name);
    auto* source = new AppText(localizedStartupSource(entry.source), muted(12), view);
    source->setSingleLine();
    columns.at(1).addCell(layout, source);
    auto* impactHolder = new QWidget(view);
    auto* impactLayout = new QHBoxLayout(impactHolder);
    impactLayout->setContentsMargins(0, 0, 0, 0);
    impactLayout->addWidget(new StatusPill(localizedRisk(entry.impact), impactColour(entry.impact)));
    impactLayout->addStretch(1);
    columns.at(2).addCell(layout, impactHolder);
    columns.at(3).addCell(layout, stateCell(entry));
    return view;
}

QWidget* StartupPage::stateCell(const StartupItemResult& entry) {
    auto* cell = new QWidget();
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    translateTooltip(cell, stateTooltip(entry));
    if (!entry.isMutable) {
        auto* lock = new MaterialIconView(QStringLiteral("lock"), 14, cell);
        lock->setOpacity(0.6);
        layout->addWidget(lock);
        auto* label = new AppText(QStringLiteral("Защищено"), muted(12), cell);
        label->setSingleLine();
        layout->addWidget(label, 1);
        return cell;
    }
    const StateLook look{state_.busyMarker == entry.id, entry.enabled, !state_.busyMarker};
    QWidget* indicator = stateIndicator(look);
    if (auto* toggle = qobject_cast<ToggleSwitch*>(indicator)) {
        toggle->setObjectName(QStringLiteral("startupSwitch"));
        translateTooltip(toggle, stateTooltip(entry));
        connect(toggle, &ToggleSwitch::toggleRequested, this,
                [this, entry](bool on) { changeStartup(entry, on); });
    }
    const QString key = startupItemKey(entry);
    shownStateLooks_.insert(key, look);
    const auto before = previousStateLooks_.constFind(key);
    if (before != previousStateLooks_.constEnd() && before->spinner != look.spinner) {
        indicator = new CrossFade(stateIndicator(*before), indicator, kStateFadeMilliseconds);
        indicator->setObjectName(QStringLiteral("startupStateFade"));
    }
    layout->addWidget(indicator);
    layout->addStretch(1);
    return cell;
}

QWidget* StartupPage::stateIndicator(const StateLook& look) {
    if (look.spinner) return new BusySpinner(18);
    auto* toggle = new ToggleSwitch();
    toggle->setOn(look.on);
    toggle->setEnabled(look.enabled);
    return toggle;
}

QWidget* StartupPage::detailCard() {
    const QList<StartupItemResult> visible = visibleItems();
    QWidget* content = nullptr;
    if (visible.isEmpty()) {
        content = new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите программу"));
        content->setObjectName(QStringLiteral("detailsEmpty"));
    } else {
        const int index = std::clamp(state_.selectedIndex, 0, static_cast<int>(visible.size()) - 1);
        content = transparentScroll(details(visible.at(index)));
    }
    auto* card = new ZCard(content);
    card->setObjectName(QStringLiteral("startupDetailCard"));
    card->setTitle(QStringLiteral("Подробности"));
    card->setIcon(QStringLiteral("info"));
    return card;
}

QWidget* StartupPage::details(const StartupItemResult& entry) {
    const bool administrator = startupRequiresAdministrator(entry);
    const bool idle = !state_.busyMarker.has_value();
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("startupDetails"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* name = new AppText(entry.name, headingStyle(), body);
    name->setTranslate(false);
    column->addWidget(name);
    column->addWidget(new AppText(QStringLiteral("Сведения о программе"), muted(12), body));
    column->addWidget(new DetailLine(QStringLiteral("Источник"), localizedStartupSource(entry.source), body));
    column->addWidget(new DetailLine(QStringLiteral("Состояние"),
                                     entry.enabled ? QStringLiteral("Включено") : QStringLiteral("Отключено"),
                                     body));
    column->addWidget(new DetailLine(QStringLiteral("Влияние"), localizedRisk(entry.impact), body));
    column->addWidget(new DetailLine(QStringLiteral("Управление"),
                                     !entry.isMutable ? QStringLiteral("Защищено системой")
                                     : administrator ? QStringLiteral("Доступно с правами администратора")
                                                     : QStringLiteral("Доступно"),
                                     body));
    column->addWidget(new AppText(QStringLiteral("Путь"), muted(12), body));
    auto* path = new AppText(displayPath(entry.path), TextStyle{}, body);
    path->setObjectName(QStringLiteral("startupPath"));
    path->setTranslate(false);
    path->setMaxLines(4);
    path->setOverflow(AppText::Overflow::Ellipsis);
    path->setToolTip(entry.path);
    column->addWidget(path);
    column->addSpacing(6);

    auto* reveal = detailButton(QStringLiteral("folder_open"), QStringLiteral("Открыть расположение"),
                                std::nullopt, body);
    reveal->setObjectName(QStringLiteral("revealButton"));
    reveal->setEnabled(entry.isMutable && idle);
    connect(reveal, &QAbstractButton::clicked, this, [this, entry] { openStartupLocation(entry); });
    column->addWidget(reveal);
    const QString switchIcon = !entry.isMutable ? QStringLiteral("lock")
                               : entry.enabled  ? QStringLiteral("block")
                                                : QStringLiteral("check_circle");
    auto* change =
        detailButton(switchIcon, entry.enabled ? QStringLiteral("Отключить") : QStringLiteral("Включить"),
                     std::nullopt, body);
    change->setObjectName(QStringLiteral("switchStateButton"));
    change->setEnabled(entry.isMutable && idle);
    connect(change, &QAbstractButton::clicked, this, [this, entry] { changeStartup(entry, !entry.enabled); });
    column->addWidget(change);
    auto* remove = detailButton(
        QStringLiteral("delete"),
        administrator ? QStringLiteral("Удаление недоступно") : QStringLiteral("Удалить запись"), kRed, body);
    remove->setObjectName(QStringLiteral("removeButton"));
    remove->setEnabled(entry.isMutable && !administrator && idle);
    connect(remove, &QAbstractButton::clicked, this, [this, entry] { removeStartup(entry); });
    column->addWidget(remove);
    const QString notice =
        !entry.isMutable
            ? QStringLiteral(
                  "Это защищённая системная запись. Kalvor Ravirov не изменяет её без отдельного "
                  "авторизованного помощника; используйте штатное приложение или настройки "
                  "операционной системы.")
        : administrator ? QStringLiteral(
                              "Запись сторонней программы: отключение обратимо, но macOS запросит пароль "
                              "администратора. Apple-системные записи остаются защищены.")
                        : QStringLiteral("Изменение обратимо: запись можно включить снова в любой момент.");
    auto* noticeText = new AppText(notice, muted(11), body);
    noticeText->setObjectName(QStringLiteral("startupNotice"));
    column->addWidget(noticeText);
    column->addStretch(1);
    return body;
}
