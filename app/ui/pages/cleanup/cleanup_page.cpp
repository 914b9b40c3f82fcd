#include "ui/pages/cleanup/cleanup_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "bridge/bridge_answer.h"
#include "bridge/bridge_clients.h"
#include "bridge/cleanup_failures.h"
#include "domain/cleanup/maintenance_profile_service.h"
#include "domain/cleanup/maintenance_profile_store.h"
#include "domain/settings/exclusion_service.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "platform/platform_profile.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/empty_state.h"
#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/progress_ring.h"
#include "ui/components/source_badge.h"
#include "ui/components/table_header.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/cleanup/cleanup_dialogs.h"
#include "ui/pages/cleanup/cleanup_item_list.h"
#include "ui/pages/cleanup/cleanup_plan_items.h"

namespace {

const QColor kCyan(0x14, 0xB8, 0xF1);
const QColor kBlue(0x2F, 0x9C, 0xFF);
const QColor kGreen(0x22, 0xC7, 0x79);
constexpr int kCategoriesWidth = 265;
constexpr int kSideWidth = 225;
constexpr int kNarrowCategoriesHeight = 390;
constexpr int kNarrowItemsHeight = 530;
constexpr int kSpacing = 16;
constexpr int kProgressPanelWidth = 260;
// The ring of the side card is decoration, not a measurement.
constexpr qreal kDecorativeRingFraction = 0.78;

enum ItemBodyPage { ProgressPage, NotScannedPage, ItemsPage, NothingFoundPage };

const QSet<QString>& codesThatDropPlans() {
    static const QSet<QString> codes{QStringLiteral("plan_changed"),
                                     QStringLiteral("scan_changed"),
                                     QStringLiteral("pagination_unavailable"),
                                     QStringLiteral("terminal_profiles_incomplete"),
                                     QStringLiteral("terminal_profiles_selection_empty"),
                                     QStringLiteral("selection_changed")};
    return codes;
}

QString ruleOfCategory(const QString& label) {
    for (const auto& [category, ruleId] : PlatformProfile::cleanupCategoryRules()) {
        if (category == label) return ruleId;
    }
    return QString();
}

AppText* composedText(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(QString(), style, parent);
    label->setTranslate(false);
    bindTranslation(label, [label, text] { label->setText(text.shownIn(label)); });
    return label;
}

// One row of the categories card: title, subtitle and tick box.
QWidget* categoryRow(const QString& title, const std::optional<ComposedText>& subtitle, bool ticked,
                     bool enabled, std::function<void(bool)> onToggle, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->setSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    TextStyle titleStyle;
    titleStyle.fontSize = 13;
    titleStyle.weight = QFont::Medium;
    auto* titleText = new AppText(title, titleStyle, row);
    titleText->setSingleLine();
    titleText->setObjectName(QStringLiteral("categoryTitle"));
    texts->addWidget(titleText);
    if (subtitle) {
        AppText* subtitleText = composedText(*subtitle, muted(11), row);
        subtitleText->setSingleLine();
        subtitleText->setObjectName(QStringLiteral("categorySubtitle"));
        texts->addWidget(subtitleText);
    }
    layout->addLayout(texts, 1);
    auto* box = new TickBox(row);
    box->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    box->setEnabled(enabled);
    QObject::connect(box, &TickBox::toggledByUser, row, std::move(onToggle));
    layout->addWidget(box);
    return row;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: palette(mid); border: none;"));
    return line;
}

QWidget* mutedLines(const QStringList& lines, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QString& line : lines) column->addWidget(new AppText(line, muted(12), holder));
    return holder;
}

}  // namespace

CleanupPage::CleanupPage(const BridgeClients& service, const ExclusionService& exclusions,
                         const MaintenanceProfileStore& profileStore, bool deletePermanently,
                         bool emptyTrashAfterCleanup, DialogPresenter presenter, QWidget* parent)
    : QWidget(parent),
      service_(service),
      exclusions_(exclusions),
      profileStore_(profileStore),
      deletePermanently_(deletePermanently),
      presenter_(std::move(presenter)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("cleanupPage"));
    state_.categories = PlatformProfile::cleanupCategories();
    state_.trashSelected = emptyTrashAfterCleanup;
    state_.selectedProfile = MaintenanceProfileService::builtInProfiles().first();
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kSpacing);
    buildCards();
    render();
}

void CleanupPage::start() { initializeProfileAndScan(); }

void CleanupPage::showState(CleanupPageState state) {
    state_ = std::move(state);
    render();
}

// --- Derived values ---------------------------------------------------------

QList<CleanupPlanResult> CleanupPage::selectedPlans() const {
    QList<CleanupPlanResult> plans;
    for (const auto& [label, ticked] : state_.categories) {
        if (!ticked) continue;
        const auto plan = state_.plans.constFind(ruleOfCategory(label));
        if (plan != state_.plans.constEnd() && isExecutablePlan(*plan) && !plan->items.isEmpty()) {
            plans.append(*plan);
        }
    }
    return plans;
}

QList<CleanupPlanItemResult> CleanupPage::availableItems() const {
    QList<CleanupPlanItemResult> items;
    for (const CleanupPlanResult& plan : selectedPlans()) items.append(plan.items);
    return itemsLargestFirst(std::move(items));
}

QList<CleanupPlanItemResult> CleanupPage::selectedItems() const {
    QList<CleanupPlanItemResult> items;
    for (const CleanupPlanItemResult& item : availableItems()) {
        if (state_.selection.contains(maintenanceItemKey(item))) items.append(item);
    }
    return items;
}

bool CleanupPage::hasSelectedTrash() const {
    return state_.trashSelected && state_.trashBytes && *state_.trashBytes > 0;
}

bool CleanupPage::hasCleanupSelection() const { return !selectedItems().isEmpty() || hasSelectedTrash(); }

qint64 CleanupPage::selectedTotalBytes() const {
    qint64 total = 0;
    for (const CleanupPlanItemResult& item : selectedItems()) total += item.sizeBytes;
    if (state_.trashSelected) total += state_.trashBytes.value_or(0);
    return total;
}

bool CleanupPage::selectedSystemCleanup() const {
    const QList<CleanupPlanResult> plans = selectedPlans();
    return std::any_of(plans.begin(), plans.end(), [](const CleanupPlanResult& plan) {
        return cleanupPlanRequiresPermanentDestination(plan.ruleId);
    });
}

QString CleanupPage::selectionActionLabel() const {
    if (deletePermanently_) return QStringLiteral("Удалить");
    if (selectedSystemCleanup()) return QStringLiteral("Очистить выбранное");
    return QStringLiteral("В Корзину");
}

QString CleanupPage::planSource() const {
    if (!state_.scanned) return QStringLiteral("pending");
    const QList<CleanupPlanResult> plans = state_.plans.values();
    if (!plans.isEmpty() && std::all_of(plans.begin(), plans.end(), [](const CleanupPlanResult& plan) {
            return isTrustedPlanSource(plan.source);
        })) {
        return QStringLiteral("core");
    }
    if (std::any_of(plans.begin(), plans.end(), [](const CleanupPlanResult& plan) {
            return plan.source == QLatin1String("unavailable");
        })) {
        return QStringLiteral("unavailable");
    }
    return QStringLiteral("fixture");
}

QList<MaintenanceProfile> CleanupPage::offeredProfiles() const {
    return MaintenanceProfileService::builtInProfiles() + state_.customProfiles;
}

QStringList CleanupPage::availableKeys() const {
    QStringList keys;
    for (const CleanupPlanItemResult& item : availableItems()) keys.append(maintenanceItemKey(item));
    return keys;
}

QSet<QString> CleanupPage::tickedKeys() const {
    const QStringList keys = state_.selection.selectedKeys();
    return QSet<QString>(keys.begin(), keys.end());
}

// --- Operations -------------------------------------------------------------

QCoro::Task<> CleanupPage::initializeProfileAndScan() {
    const QPointer<CleanupPage> alive(this);
    const MaintenanceProfileStoreState stored = co_await profileStore_.load();
    if (!alive) co_return;
    state_.customProfiles = stored.profiles;
    if (stored.selectedProfileId) {
        const QList<MaintenanceProfile> offered = offeredProfiles();
        const auto found = std::find_if(
            offered.begin(), offered.end(),
            [&stored](const MaintenanceProfile& profile) { return profile.id == *stored.selectedProfileId; });
        if (found != offered.end()) applyProfile(*found);
    }
    render();
    co_await scan(false);
}

void CleanupPage::applyProfile(const MaintenanceProfile& profile) {
    state_.selectedProfile = profile;
    const QSet<QString> ticked = profileCategoryLabels(profile);
    for (auto& [label, tick] : state_.categories) tick = ticked.contains(label);
    state_.trashSelected = profile.categories.count(QStringLiteral("trash")) > 0;
}

QCoro::Task<> CleanupPage::selectProfile(MaintenanceProfile profile) {
    if (state_.busy || state_.cleaning) co_return;
    const QPointer<CleanupPage> alive(this);
    applyProfile(profile);
    render();
    MaintenanceProfileStoreState choice{state_.customProfiles, profile.id};
    co_await profileStore_.save(std::move(choice));
    if (!alive) co_return;
    co_await scan(false);
}

QCoro::Task<> CleanupPage::scan(bool showDialogAfter) {
    const QPointer<CleanupPage> alive(this);
    state_.busy = true;
    state_.cleaning = false;
    render();

    QStringList rules;
    for (const auto& [label, ticked] : state_.categories) {
        if (ticked) rules.append(ruleOfCategory(label));
    }
    // The reading runs while the plans are fetched.
    QCoro::Task<SystemMonitorSnapshot> reading = service_.inspections.inspectSystemMonitor();

    QHash<QString, CleanupPlanResult> plans;
    QHash<QString, QList<CleanupPlanResult>> planPages;
    bool somethingFailed = false;
    for (const QString& rule : rules) {
        try {
            const QList<CleanupPlanResult> pages = co_await service_.plans.buildCleanupPlanPages(rule);
            plans.insert(rule, CleanupPlanClient::combineCleanupPages(pages));
            planPages.insert(rule, pages);
        } catch (const std::exception&) {
            // The rule is left out; the other rules are unaffected.
            somethingFailed = true;
        }
    }
    qint64 trashBytes = 0;
    try {
        const SystemMonitorSnapshot snapshot = co_await std::move(reading);
        trashBytes = snapshot.trashBytes;
    } catch (const std::exception&) {
        // A failed reading counts as an empty Trash.
    }
    if (!alive) co_return;

    state_.plans = std::move(plans);
    state_.planPages = std::move(planPages);
    state_.selection.clear();
    QStringList executableKeys;
    for (const QString& rule : rules) {
        const auto plan = state_.plans.constFind(rule);
        if (plan == state_.plans.constEnd() || !isExecutablePlan(*plan)) continue;
        for (const CleanupPlanItemResult& item : plan->items) executableKeys.append(maintenanceItemKey(item));
    }
    state_.selection.selectAll(executableKeys);
    state_.scanned = true;
    state_.busy = false;
    state_.trashBytes = trashBytes;
    render();
    if (somethingFailed) {
        MessageBar::show(this,
                         ComposedText(QStringLiteral(
                             "Не удалось подготовить часть плана очистки. Повторите сканирование.")),
                         MessageBar::Kind::Failure);
    }
    if (showDialogAfter) co_await showPreview(selectedPlans());
}

QCoro::Task<> CleanupPage::setCategory(QString label, bool ticked) {
    const QPointer<CleanupPage> alive(this);
    for (auto& [category, tick] : state_.categories) {
        if (category == label) tick = ticked;
    }
    render();
    const QString rule = ruleOfCategory(label);
    if (!ticked || rule.isEmpty() || state_.plans.contains(rule) || state_.busy || state_.cleaning ||
        state_.scanningRules.contains(rule)) {
        co_return;
    }
    state_.scanningRules.insert(rule);
    render();
    std::optional<ComposedText> failure;
    try {
        const QList<CleanupPlanResult> pages = co_await service_.plans.buildCleanupPlanPages(rule);
        const CleanupPlanResult plan = CleanupPlanClient::combineCleanupPages(pages);
        if (alive) {
            state_.plans.insert(rule, plan);
            state_.planPages.insert(rule, pages);
            QStringList keys;
            for (const CleanupPlanItemResult& item : plan.items) keys.append(maintenanceItemKey(item));
            state_.selection.selectAll(keys);
            state_.scanned = true;
        }
    } catch (const CodedError& error) {
        failure = ComposedText(error.message());
    } catch (const std::exception&) {
        failure = ComposedText(QStringLiteral("Не удалось просканировать выбранную категорию."));
    }
    if (!alive) co_return;
    state_.scanningRules.remove(rule);
    render();
    if (failure) MessageBar::show(this, *failure, MessageBar::Kind::Failure);
}

QCoro::Task<> CleanupPage::excludePath(QString path) {
    const QPointer<CleanupPage> alive(this);
    const bool saved = co_await exclusions_.add(path);
    if (!alive) co_return;
    if (!saved) {
        MessageBar::show(this, ComposedText(QStringLiteral("Не удалось сохранить исключение.")),
                         MessageBar::Kind::Failure);
        co_return;
    }
    MessageBar::show(this, ComposedText(QStringLiteral("Путь добавлен в исключения очистки.")));
    co_await scan(false);
}

void CleanupPage::toggleItem(const QString& key, bool ticked, bool shift) {
    state_.selection.toggle(availableKeys(), key, ticked, shift);
    render();
}

void CleanupPage::toggleAllItems(bool ticked) {
    state_.selection.toggleAll(availableKeys(), ticked);
    render();
}

void CleanupPage::setTrashSelected(bool ticked) {
    state_.trashSelected = ticked;
    render();
}

QCoro::Task<> CleanupPage::showPreview(QList<CleanupPlanResult> plans) {
    const QPointer<CleanupPage> alive(this);
    const CleanupConfirmation confirmation =
        CleanupConfirmation::of(plans, tickedKeys(), hasSelectedTrash(), state_.trashBytes.value_or(0));
    auto* dialog = new CleanupConfirmationDialog(confirmation, deletePermanently_,
                                                 state_.trashBytes.value_or(0), hasCleanupSelection(), this);
    const int answer = co_await presenter_(dialog);
    if (answer != QDialog::Accepted || !alive) co_return;
    co_await runCleanup(std::move(plans), confirmation);
}

QCoro::Task<> CleanupPage::runCleanup(QList<CleanupPlanResult> plans, CleanupConfirmation confirmation) {
    const QPointer<CleanupPage> alive(this);
    CleanupRunRequest request;
    for (const CleanupPlanResult& plan : plans) {
        if (holdsTickedItem(plan, tickedKeys())) request.plans.append(plan);
    }
    request.planPages = state_.planPages;
    request.tickedKeys = tickedKeys();
    request.trash = confirmation.trash;
    request.deletePermanently = deletePermanently_;
    state_.busy = true;
    state_.cleaning = true;
    state_.progress = CleanupProgress{};
    render();

    // The run goes on when the page is left; only what the page shows stops.
    const CleanupRun::ProgressCallback onProgress = [alive](const CleanupProgress& progress) {
        if (!alive) return;
        alive->state_.progress = progress;
        alive->render();
    };
    const CleanupRun::TrashCallback onTrash = [alive](const TrashCleanupResult& trash) {
        if (alive) alive->state_.trashBytes = trash.remainingBytes;
    };
    const CleanupRun run(service_);
    std::optional<CleanupRunOutcome> outcome;
    std::optional<QString> failureMessage;
    bool dropPlans = false;
    try {
        outcome = co_await run.run(std::move(request), onProgress, onTrash);
    } catch (const CodedError& error) {
        failureMessage = error.message();
        dropPlans = codesThatDropPlans().contains(error.code());
    } catch (const std::exception&) {
        // A malformed answer: the plans stay, so the user may confirm again.
        failureMessage = cleanup_failure::invalidResponse().message();
    }
    if (!alive) co_return;
    state_.busy = false;
    state_.cleaning = false;
    if (outcome || dropPlans) {
        state_.plans.clear();
        state_.planPages.clear();
        state_.scanned = false;
    }
    if (outcome) state_.selection.clear();
    render();
    QDialog* dialog = outcome ? static_cast<QDialog*>(new CleanupResultDialog(
                                    *outcome, deletePermanently_, confirmation.systemCleanup, this))
                              : new CleanupErrorDialog(*failureMessage, this);
    co_await presenter_(dialog);
}

// --- Rendering --------------------------------------------------------------

void CleanupPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeBody();
}

void CleanupPage::buildCards() {
    auto* categoriesContent = new QWidget();
    categoryRows_ = new QVBoxLayout(categoriesContent);
    categoryRows_->setContentsMargins(0, 0, 0, 0);
    categoryRows_->setSpacing(0);
    QScrollArea* categoriesScroll = transparentScroll(categoriesContent);
    categoriesCard_ = new ZCard(categoriesScroll);
    categoriesCard_->setTitle(QStringLiteral("Категории очистки"));
    categoriesCard_->setIcon(QStringLiteral("category"));

    auto* itemsContent = new QWidget();
    auto* items = new QVBoxLayout(itemsContent);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(12);
    auto* metrics = new QHBoxLayout();
    metrics->setSpacing(10);
    metrics_ = {new MetricBox(QStringLiteral("description"), kCyan, QStringLiteral("Файлов найдено"),
                              QString(), QString(), true, itemsContent),
                new MetricBox(QStringLiteral("data_usage"), kBlue, QStringLiteral("Объём"), QString(),
                              QString(), true, itemsContent),
                new MetricBox(QStringLiteral("verified_user"), kGreen, QStringLiteral("Безопасность"),
                              QString(), QString(), true, itemsContent)};
    for (MetricBox* metric : metrics_) metrics->addWidget(metric, 1);
    items->addLayout(metrics);
    selectAll_ = new TickBox(itemsContent);
    selectAll_->setObjectName(QStringLiteral("selectAll"));
    connect(selectAll_, &TickBox::toggledByUser, this, &CleanupPage::toggleAllItems);
    items->addWidget(new TableHeader({{QStringLiteral("Файл"), 2},
                                      {QStringLiteral("Путь"), 3},
                                      {QStringLiteral("Размер"), 1, 75, Qt::AlignRight},
                                      {QString(), 1, 34}},
                                     selectAll_, itemsContent));
    itemBody_ = new QStackedWidget(itemsContent);
    progress_ = new QWidget();
    itemBody_->addWidget(progress_);
    itemBody_->addWidget(new EmptyState(QStringLiteral("manage_search"),
                                        QStringLiteral("Запустите сканирование"),
                                        QStringLiteral("Найденные объекты появятся в таблице")));
    itemList_ = new CleanupItemList(CleanupItemList::Mode::Table,
                                    [this](const QString& key) { return state_.selection.contains(key); });
    itemList_->setObjectName(QStringLiteral("cleanupItems"));
    connect(itemList_, &CleanupItemList::tickChanged, this,
            [this](const QString& key, bool ticked) { toggleItem(key, ticked, shiftSelectionPressed()); });
    connect(itemList_, &CleanupItemList::excludeRequested, this,
            [this](const QString& path) { excludePath(path); });
    itemBody_->addWidget(itemList_);
    itemBody_->addWidget(
        new EmptyState(QStringLiteral("task_alt"), QStringLiteral("Ненужные файлы не найдены")));
    items->addWidget(itemBody_, 1);
    itemCard_ = new ZCard(itemsContent);
    itemCard_->setTitle(QStringLiteral("Временные файлы и кэш macOS"));
    itemCard_->setIcon(QStringLiteral("cleaning_services"));

    sideColumn_ = new QWidget();
    auto* side = new QVBoxLayout(sideColumn_);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(kSpacing);
    auto* freedContent = new QWidget();
    auto* freed = new QVBoxLayout(freedContent);
    freed->setContentsMargins(0, 4, 0, 0);
    freed->setSpacing(10);
    freedRing_ = new ProgressRing(100, 9, freedContent);
    freedRing_->setFraction(kDecorativeRingFraction);
    freed->addWidget(freedRing_, 0, Qt::AlignHCenter);
    auto* caption = new AppText(QStringLiteral("можно подготовить к очистке"), muted(11), freedContent);
    caption->setAlignment(Qt::AlignCenter);
    freed->addWidget(caption);
    auto* freedCard = new ZCard(freedContent);
    freedCard->setTitle(QStringLiteral("Освобождение места"));
    side->addWidget(freedCard);
    auto* tipsCard = new ZCard(mutedLines({QStringLiteral("• Просмотрите список перед очисткой."),
                                           QStringLiteral("• Занятые файлы будут пропущены."),
                                           QStringLiteral("• Документы пользователя защищены.")},
                                          nullptr));
    tipsCard->setTitle(QStringLiteral("Полезные советы"));
    side->addWidget(tipsCard);
    auto* exclusionsCard = new ZCard(mutedLines(
        {QStringLiteral("Нажмите значок щита рядом с файлом, чтобы он больше не попадал в план.")}, nullptr));
    exclusionsCard->setTitle(QStringLiteral("Исключения"));
    side->addWidget(exclusionsCard);
    side->addStretch(1);
}

void CleanupPage::arrangeBody() {
    const bool wide = width() >= kWideLayoutWidth;
    if (wideBody_ == wide) return;
    wideBody_ = wide;
    // The cards move into the new body before the old one is deleted.
    QWidget* previous = body_;
    for (QWidget* card :
         {static_cast<QWidget*>(categoriesCard_), static_cast<QWidget*>(itemCard_), sideColumn_}) {
        card->setParent(nullptr);
        card->setMinimumSize(0, 0);
        card->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (wide) {
        body_ = new QWidget(this);
        auto* row = new QHBoxLayout(body_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kSpacing);
        categoriesCard_->setFixedWidth(kCategoriesWidth);
        sideColumn_->setFixedWidth(kSideWidth);
        row->addWidget(categoriesCard_);
        row->addWidget(itemCard_, 1);
        row->addWidget(sideColumn_);
    } else {
        auto* column = new QWidget();
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kSpacing);
        categoriesCard_->setFixedHeight(kNarrowCategoriesHeight);
        itemCard_->setFixedHeight(kNarrowItemsHeight);
        layout->addWidget(categoriesCard_);
        layout->addWidget(itemCard_);
        layout->addWidget(sideColumn_);
        body_ = transparentScroll(column, this);
    }
    layout_->addWidget(body_, 1);
    body_->show();
    delete previous;
    categoriesCard_->show();
    itemCard_->show();
    sideColumn_->show();
}

void CleanupPage::render() {
    if (!wideBody_) arrangeBody();
    renderToolbar();
    renderCategories();
    renderItemCard();
    renderSideColumn();
}

void CleanupPage::renderToolbar() {
    const bool locked = state_.busy || state_.cleaning;
    auto* profiles = new QComboBox();
    profiles->setObjectName(QStringLiteral("profileMenu"));
    const QList<MaintenanceProfile> offered = offeredProfiles();
    for (const MaintenanceProfile& profile : offered) profiles->addItem(profile.title, profile.id);
    bindTranslation(profiles, [profiles, offered] {
        for (int index = 0; index < offered.size(); ++index) {
            profiles->setItemText(index, AppLocaleScope::translate(profiles, offered.at(index).title));
        }
    });
    profiles->setCurrentIndex(std::max(0, profiles->findData(state_.selectedProfile.id)));
    profiles->setEnabled(!locked);
    connect(profiles, &QComboBox::activated, this, [this, offered](int index) {
        if (index >= 0 && index < offered.size()) selectProfile(offered.at(index));
    });

    auto* scanButton = new ActionButton(
        ActionButton::Kind::Outlined, QStringLiteral("refresh"),
        state_.scanned ? QStringLiteral("Сканировать снова") : QStringLiteral("Сканировать"));
    scanButton->setObjectName(QStringLiteral("scanButton"));
    scanButton->setBusy(state_.busy);
    scanButton->setEnabled(!state_.busy);
    connect(scanButton, &QAbstractButton::clicked, this, [this] { scan(true); });

    ComposedText primaryLabel(selectionActionLabel());
    primaryLabel.addValue(QStringLiteral(" ("))
        .add(formatBytes(selectedTotalBytes()))
        .addValue(QStringLiteral(")"));
    auto* primary =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("restore_from_trash"), primaryLabel);
    primary->setObjectName(QStringLiteral("cleanButton"));
    primary->setEnabled(!state_.busy && hasCleanupSelection());
    connect(primary, &QAbstractButton::clicked, this, [this] { showPreview(selectedPlans()); });

    auto* toolbar =
        new PageToolbar(new SourceBadge(planSource(), true), {profiles, scanButton, primary}, this);
    toolbar->setObjectName(QStringLiteral("cleanupToolbar"));
    if (toolbar_ != nullptr) {
        layout_->replaceWidget(toolbar_, toolbar);
        toolbar_->deleteLater();
        toolbar_->hide();
    } else {
        layout_->insertWidget(0, toolbar);
    }
    toolbar->show();
    toolbar_ = toolbar;
}

void CleanupPage::renderCategories() {
    while (QLayoutItem* item = categoryRows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget* holder = categoryRows_->parentWidget();
    const bool locked = state_.busy || state_.cleaning;

    ComposedText trashSubtitle;
    if (!state_.trashBytes) {
        trashSubtitle.add(QStringLiteral("Проверяем содержимое…"));
    } else if (*state_.trashBytes == 0) {
        trashSubtitle.add(QStringLiteral("Корзина пуста"));
    } else {
        trashSubtitle.add(formatBytes(*state_.trashBytes)).add(QStringLiteral(" · можно освободить"));
    }
    const bool trashEnabled = !locked && state_.trashBytes && *state_.trashBytes != 0;
    QWidget* trash = categoryRow(
        QStringLiteral("Корзина"), trashSubtitle, hasSelectedTrash(), trashEnabled,
        [this](bool ticked) { setTrashSelected(ticked); }, holder);
    trash->setObjectName(QStringLiteral("trashRow"));
    categoryRows_->addWidget(trash);
    categoryRows_->addWidget(divider(holder));

    for (const auto& [label, ticked] : state_.categories) {
        const QString rule = ruleOfCategory(label);
        std::optional<ComposedText> subtitle;
        if (state_.scanningRules.contains(rule)) {
            subtitle = ComposedText(QStringLiteral("Сканирование категории…"));
        } else if (const auto plan = state_.plans.constFind(rule); plan != state_.plans.constEnd()) {
            subtitle = ComposedText();
            subtitle->addValue(QString::number(plan->items.size()))
                .add(QStringLiteral(" объектов · "))
                .add(plan->totalText);
        }
        QWidget* row = categoryRow(
            label, subtitle, ticked, !locked, [this, label](bool value) { setCategory(label, value); },
            holder);
        row->setObjectName(QStringLiteral("categoryRow:") + rule);
        categoryRows_->addWidget(row);
    }
    categoryRows_->addStretch(1);
}

void CleanupPage::renderItemCard() {
    const QList<CleanupPlanItemResult> available = availableItems();
    metrics_.at(0)->setValue(QString::number(selectedItems().size()));
    metrics_.at(1)->setValue(formatBytes(selectedTotalBytes()));
    metrics_.at(2)->setValue(state_.scanned ? QStringLiteral("Восстановимо") : QStringLiteral("Проверка"));

    const QStringList keys = availableKeys();
    selectAll_->setCheckState(state_.selection.someSelected(keys)  ? Qt::PartiallyChecked
                              : state_.selection.allSelected(keys) ? Qt::Checked
                                                                   : Qt::Unchecked);
    selectAll_->setEnabled(!available.isEmpty() && !state_.busy);

    if (state_.busy) {
        QWidget* panel = progressPanel();
        itemBody_->insertWidget(ProgressPage, panel);
        itemBody_->removeWidget(progress_);
        progress_->deleteLater();
        progress_ = panel;
        itemBody_->setCurrentIndex(ProgressPage);
    } else if (!state_.scanned) {
        itemBody_->setCurrentIndex(NotScannedPage);
    } else if (!available.isEmpty()) {
        if (itemList_->items() != available) itemList_->setItems(available);
        itemList_->refreshTicks();
        itemBody_->setCurrentIndex(ItemsPage);
    } else {
        itemBody_->setCurrentIndex(NothingFoundPage);
    }
}

QWidget* CleanupPage::progressPanel() {
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("cleanupProgress"));
    auto* outer = new QVBoxLayout(holder);
    auto* panel = new QWidget(holder);
    panel->setFixedWidth(kProgressPanelWidth);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(12);
    const CleanupProgress& progress = state_.progress;
    const bool counted = state_.cleaning && progress.total > 0;
    auto* ring = new ProgressRing(118, 10, panel);
    ring->setObjectName(QStringLiteral("progressRing"));
    if (counted) {
        const qreal fraction = std::clamp(qreal(progress.done) / progress.total, 0.0, 1.0);
        ring->setFraction(fraction);
        ring->setCentreText(QString::number(qRound(fraction * 100)) + QLatin1Char('%'), 22);
    } else {
        ring->setFraction(std::nullopt);
        ring->setCentreText(QStringLiteral("…"), 22);
    }
    column->addWidget(ring, 0, Qt::AlignHCenter);
    TextStyle labelStyle;
    labelStyle.fontSize = 14;
    labelStyle.weight = QFont::DemiBold;
    AppText* label = state_.cleaning ? composedText(progress.label, labelStyle, panel)
                                     : new AppText(QStringLiteral("Сканирование данных"), labelStyle, panel);
    label->setObjectName(QStringLiteral("progressLabel"));
    label->setSingleLine();
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    if (counted) {
        ComposedText line;
        line.addValue(QString::number(progress.done))
            .add(QStringLiteral(" из "))
            .addValue(QString::number(progress.total))
            .add(QStringLiteral(" категорий · "))
            .addValue(QString::number(std::clamp(progress.processedItems, qint64(0), progress.totalItems)))
            .add(QStringLiteral(" из "))
            .addValue(QString::number(progress.totalItems))
            .add(QStringLiteral(" объектов · "))
            .add(formatBytes(progress.freedBytes))
            .add(QStringLiteral(" освобождено"));
        AppText* counts = composedText(line, muted(11), panel);
        counts->setObjectName(QStringLiteral("progressCounts"));
        counts->setAlignment(Qt::AlignCenter);
        column->addWidget(counts);
    }
    outer->addStretch(1);
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return holder;
}

void CleanupPage::renderSideColumn() {
    freedRing_->setCentreText(formatBytes(selectedTotalBytes()), 15, true);
}
