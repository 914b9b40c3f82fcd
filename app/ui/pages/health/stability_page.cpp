#include "ui/pages/health/stability_page.h"

#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "bridge/attempt.h"
#include "domain/health/stability_overview.h"
#include "l10n/app_locale_scope.h"
#include "platform/process_run.h"
#include "platform/system_path.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/composed_label.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/health/stability_views.h"

namespace {

constexpr int kPeriodBoxWidth = 170;
constexpr int kSpacing = 14;

QString sourceOf(const StabilityPageState& state) {
    if (state.loading) return QStringLiteral("pending");
    return state.report ? state.report->source : QStringLiteral("unavailable");
}

QWidget* tipsCard() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        new AppText(QStringLiteral("Здесь показаны только аварийные перезапуски и сбои приложений из "
                                   "доступных журналов macOS."),
                    muted(12), content));
    column->addWidget(
        new AppText(QStringLiteral("Откройте карточку, если событие повторяется. Обычная единичная "
                                   "ошибка не означает, что компьютер нужно «чинить»."),
                    muted(12), content));
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Как пользоваться этим разделом"));
    card->setIcon(QStringLiteral("tips_and_updates"));
    return card;
}

}  // namespace

StabilityPage::StabilityPage(const StabilityService& service, WallClock clock, QWidget* parent)
    : QWidget(parent), service_(service), clock_(std::move(clock)), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("stabilityPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(kSpacing);
    render();
}

void StabilityPage::start() { refresh(); }

void StabilityPage::showState(StabilityPageState state) {
    state_ = std::move(state);
    render();
}

QCoro::Task<> StabilityPage::refresh() {
    const QPointer<StabilityPage> alive(this);
    state_.loading = true;
    render();
    Attempt<StabilityReport> report = co_await attempt(service_.collect());
    if (!alive) co_return;
    // A failed collection shows as an unreadable report carrying the error's text.
    state_.report = report ? std::move(*report.value)
                           : StabilityReport{QStringLiteral("unavailable"), {}, report.failure};
    state_.loading = false;
    render();
}

void StabilityPage::setPeriod(const QString& period) {
    if (state_.loading) return;
    state_.period = period;
    render();
}

QCoro::Task<> StabilityPage::openSystemUpdates() {
    const QPointer<StabilityPage> alive(this);
    ProcessRequest request;
    // By its full path: the search path must not choose the program.
    request.program = systemPath(QStringLiteral("/usr/bin/open"));
    request.arguments = {
        QStringLiteral("x-apple.systempreferences:com.apple.Software-Update-Settings.extension")};
    request.timeout = kOpenerLimit;
    QCoro::Task<ProcessResult> opening = runProcess(std::move(request));
    const ProcessResult result = co_await std::move(opening);
    if (!alive || result.exitCode == 0) co_return;
    MessageBar::show(this, ComposedText(QStringLiteral("Не удалось открыть обновления системы.")),
                     MessageBar::Kind::Failure);
}

void StabilityPage::render() {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(toolbar());
    column->addWidget(body(), 1);
    if (content_ != nullptr) {
        // The item that held the old widget is handed back for the caller to delete.
        delete layout_->replaceWidget(content_, content);
        content_->hide();
        content_->deleteLater();
    } else {
        layout_->addWidget(content);
    }
    content->show();
    content_ = content;
}

QWidget* StabilityPage::toolbar() {
    periodBox_ = new QComboBox();
    periodBox_->setObjectName(QStringLiteral("periodBox"));
    periodBox_->setFixedWidth(kPeriodBoxWidth);
    for (const StabilityOverview::Period& period : StabilityOverview::periods()) {
        periodBox_->addItem(period.listLabel, period.value);
    }
    bindTranslation(periodBox_, [box = periodBox_] {
        for (int index = 0; index < box->count(); ++index) {
            const QString value = box->itemData(index).toString();
            box->setItemText(index,
                             AppLocaleScope::translate(box, StabilityOverview::period(value).listLabel));
        }
    });
    periodBox_->setCurrentIndex(periodBox_->findData(state_.period));
    periodBox_->setEnabled(!state_.loading);
    connect(periodBox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) setPeriod(periodBox_->itemData(index).toString());
    });
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    refreshButton_->setEnabled(!state_.loading);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { refresh(); });
    return new PageToolbar(new SourceBadge(sourceOf(state_), false), {periodBox_, refreshButton_});
}

QWidget* StabilityPage::body() {
    if (state_.loading && !state_.report) {
        auto* holder = new QWidget();
        auto* column = new QVBoxLayout(holder);
        column->addStretch(1);
        column->addWidget(new BusySpinner(32, holder), 0, Qt::AlignCenter);
        column->addStretch(1);
        return holder;
    }
    if (!state_.report || state_.report->source == QLatin1String("unavailable")) {
        return unavailableScreen(state_.report ? state_.report->note : QString());
    }
    return resultList();
}

QWidget* StabilityPage::unavailableScreen(const QString& note) {
    const StabilityOverview::UnavailableState shown = StabilityOverview::unavailableState(note);
    auto* holder = new QWidget();
    holder->setObjectName(QStringLiteral("stabilityUnavailable"));
    auto* column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(new EmptyState(shown.icon, shown.title, shown.detail, holder));
    auto* hint = new AppText(shown.hint, muted(12), holder);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    auto* retry = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("refresh"),
                                   QStringLiteral("Повторить"), holder);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->setEnabled(!state_.loading);
    connect(retry, &QAbstractButton::clicked, this, [this] { refresh(); });
    column->addSpacing(8);
    column->addWidget(retry, 0, Qt::AlignCenter);
    column->addStretch(2);
    return holder;
}

QWidget* StabilityPage::summaryCard(const QList<StabilityFinding>& findings) {
    const StabilityOverview::Period& period = StabilityOverview::period(state_.period);
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    const bool quiet = findings.isEmpty();
    auto* icon =
        new MaterialIconView(quiet ? QStringLiteral("check_circle") : QStringLiteral("warning"), 34, content);
    icon->setColour(quiet ? StabilityColours::teal() : StabilityColours::amber());
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    TextStyle titleStyle;
    titleStyle.fontSize = 19;
    titleStyle.weight = QFont::DemiBold;
    const ComposedText title =
        quiet ? ComposedText(SentenceTemplate{QStringLiteral("За {period} проблем не найдено"),
                                              {},
                                              {{QStringLiteral("{period}"), period.label}}})
              : ComposedText(StabilityOverview::summaryTitle(StabilityOverview::groups(findings)));
    auto* titleText = composedLabel(title, titleStyle, content);
    titleText->setObjectName(QStringLiteral("stabilitySummaryTitle"));
    texts->addWidget(titleText);
    texts->addWidget(new AppText(state_.report->note, muted(12), content));
    row->addLayout(texts, 1);
    return new ZCard(content);
}

QWidget* StabilityPage::resultList() {
    const QList<StabilityFinding> findings =
        StabilityOverview::findingsForPeriod(state_.report->findings, state_.period, clock_());
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->addWidget(summaryCard(findings));
    if (findings.isEmpty()) {
        const StabilityOverview::Period& period = StabilityOverview::period(state_.period);
        const QString subtitle =
            state_.report->findings.isEmpty()
                ? QStringLiteral("Отчёты не удалялись и не изменялись.")
                : QStringLiteral("Более ранние события сохранены, но не попали в выбранный период.");
        const SentenceTemplate title{QStringLiteral("Система выглядит стабильно за {period}"),
                                     {},
                                     {{QStringLiteral("{period}"), period.label}}};
        auto* stable = new EmptyState(QStringLiteral("verified"), ComposedText(title), subtitle);
        stable->setObjectName(QStringLiteral("stabilityStable"));
        column->addWidget(new ZCard(stable));
    } else {
        column->addWidget(new StabilityMetricRow(StabilityOverview::counts(findings), list));
        column->addWidget(tipsCard());
        for (const StabilityOverview::Group& group : StabilityOverview::groups(findings)) {
            const QString id = group.latest().id;
            column->addWidget(new StabilityFindingCard(
                group, state_.expanded.contains(id),
                [this, id](bool expanded) {
                    if (expanded) {
                        state_.expanded.insert(id);
                    } else {
                        state_.expanded.remove(id);
                    }
                },
                [this] { openSystemUpdates(); }, list));
        }
    }
    column->addStretch(1);
    return transparentScroll(list);
}
