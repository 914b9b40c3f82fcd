/*
 * Shows the crashes and emergency restarts of a chosen period, drawn from a StabilitySession. The
 * constructor builds a toolbar and a stack of three views: a spinner, an unavailable notice and
 * the results. The session's changed signal calls render, which picks a view and refills it from
 * the session's state. Finding cards are created during rendering, and those whose group looks
 * unchanged are carried over from one render to the next. Since render writes to widgets made by
 * the builders, it must not run before they have finished.
 */
#include "ui/pages/health/stability_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/health/stability_overview.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/pull_to_refresh.h"
#include "ui/components/session_notices.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/health/stability_views.h"

namespace {

constexpr int kPeriodBoxWidth = 170;
constexpr int kStabilitySpacing = 14;

// Fixed help text. renderResults shows it only beside findings, as its advice is about opening
// their cards.
ZCard* tipsCard() {
    auto* content = new QWidget();
    auto* column = columnLayout(content, 6);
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

// Leaves the {period} placeholder in the sentence and hands the label over as its named value
// instead of pasting it in. The period argument is the stored value of a period, not its label.
SentenceTemplate forPeriod(const QString& sentence, const QString& period) {
    return SentenceTemplate{
        sentence, {}, {{QStringLiteral("{period}"), StabilityOverview::period(period).label}}};
}

}  // namespace

// The session has to exist before the body runs, because buildResultList copies its pointer into
// the pull handler.
StabilityPage::StabilityPage(const StabilityService& service, WallClock clock, QWidget* parent)
    : QWidget(parent), session_(new StabilitySession(service, std::move(clock), this)) {
    setObjectName(QStringLiteral("stabilityPage"));
    auto* layout = columnLayout(this, kStabilitySpacing);
    layout->addWidget(buildToolbar());
    body_ = new QStackedWidget(this);
    body_->addWidget(buildLoadingView());
    body_->addWidget(buildUnavailableView());
    body_->addWidget(buildResultList());
    layout->addWidget(body_, 1);
    connect(session_, &StabilitySession::changed, this, &StabilityPage::render);
    showSessionNotices(session_, this);
    // Draws the initial state, for which no changed signal has reached the page; otherwise the
    // badge, the period and the visible view would not match the session until its first change.
    render();
}

QWidget* StabilityPage::buildToolbar() {
    periodBox_ = new QComboBox();
    periodBox_->setObjectName(QStringLiteral("periodBox"));
    periodBox_->setFixedWidth(kPeriodBoxWidth);
    for (const StabilityOverview::Period& period : StabilityOverview::periods()) {
        // The label is only for reading; the value stored as item data identifies the period.
        // setPeriod and findData work with that value, so translating the labels does not disturb
        // the selection.
        periodBox_->addItem(period.listLabel, period.value);
    }
    // Finds each label again through the stored value, because the text already in the box may
    // itself be a translation and cannot serve as the source.
    bindTranslation(periodBox_, [box = periodBox_] {
        for (int index = 0; index < box->count(); ++index) {
            const QString value = box->itemData(index).toString();
            box->setItemText(index,
                             AppLocaleScope::translate(box, StabilityOverview::period(value).listLabel));
        }
    });
    // Qt sends activated for a choice made by the user, not for setCurrentIndex. That lets render
    // set the box without calling setPeriod again, which currentIndexChanged would do.
    connect(periodBox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) setPeriod(periodBox_->itemData(index).toString());
    });
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refreshButton_->setObjectName(QStringLiteral("refreshButton"));
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { refresh(); });
    // A starting value only: render replaces it with the session's source before the constructor
    // ends.
    badge_ = new SourceBadge(QStringLiteral("pending"), false);
    return new PageToolbar(badge_, {periodBox_, refreshButton_});
}

QWidget* StabilityPage::buildLoadingView() {
    loadingView_ = new QWidget();
    auto* column = new QVBoxLayout(loadingView_);
    column->addStretch(1);
    column->addWidget(new BusySpinner(32, loadingView_), 0, Qt::AlignCenter);
    column->addStretch(1);
    return loadingView_;
}

// Built with empty texts; renderUnavailable fills them each time before the view is brought
// forward.
QWidget* StabilityPage::buildUnavailableView() {
    unavailableView_ = new QWidget();
    unavailableView_->setObjectName(QStringLiteral("stabilityUnavailable"));
    auto* column = new QVBoxLayout(unavailableView_);
    column->addStretch(1);
    unavailableState_ = new EmptyState(QString(), QString(), QString(), unavailableView_);
    column->addWidget(unavailableState_);
    unavailableHint_ = new AppText(QString(), muted(12), unavailableView_);
    unavailableHint_->setAlignment(Qt::AlignCenter);
    column->addWidget(unavailableHint_);
    retryButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("refresh"),
                                    QStringLiteral("Повторить"), unavailableView_);
    retryButton_->setObjectName(QStringLiteral("retryButton"));
    connect(retryButton_, &QAbstractButton::clicked, this, [this] { refresh(); });
    column->addSpacing(8);
    column->addWidget(retryButton_, 0, Qt::AlignCenter);
    // With stretch 1 above and 2 below, the block sits higher than the middle: 300 spare pixels
    // are split into 100 above and 200 below.
    column->addStretch(2);
    return unavailableView_;
}

// Widgets are added in screen order. The stable card and the pair of metrics and tips exclude each
// other, and renderResults switches between them.
QWidget* StabilityPage::buildResultList() {
    auto* list = new QWidget();
    auto* column = columnLayout(list, kStabilitySpacing);
    column->addWidget(buildSummaryCard());
    stableState_ = new EmptyState(QStringLiteral("verified"), QString());
    stableState_->setObjectName(QStringLiteral("stabilityStable"));
    stableCard_ = new ZCard(stableState_);
    column->addWidget(stableCard_);
    metrics_ = new StabilityMetricRow(list);
    column->addWidget(metrics_);
    tipsCard_ = tipsCard();
    column->addWidget(tipsCard_);
    // Finding cards get a nested column of their own, so renderFindingCards can remove and append
    // them without disturbing the fixed cards above or the stretch below.
    cardsColumn_ = columnLayout(nullptr, kStabilitySpacing);
    column->addLayout(cardsColumn_);
    column->addStretch(1);
    resultScroll_ = transparentScroll(list);
    // A pull may start a collection while one runs; the one that ends last is shown.
    pull_ = new PullToRefresh(resultScroll_, [session = session_] { return session->refresh(); });
    return resultScroll_;
}

ZCard* StabilityPage::buildSummaryCard() {
    auto* content = new QWidget();
    auto* row = rowLayout(content, 14);
    summaryIcon_ = new MaterialIconView(QStringLiteral("check_circle"), 34, content);
    row->addWidget(summaryIcon_, 0, Qt::AlignTop);
    auto* texts = columnLayout(nullptr, 4);
    summaryTitle_ = new AppText(QString(), semibold(19), content);
    summaryTitle_->setObjectName(QStringLiteral("stabilitySummaryTitle"));
    texts->addWidget(summaryTitle_);
    summaryNote_ = new AppText(QString(), muted(12), content);
    texts->addWidget(summaryNote_);
    row->addLayout(texts, 1);
    return new ZCard(content);
}

void StabilityPage::render() {
    const StabilityState& shown = state();
    badge_->setSource(session_->source(), false);
    // findData returns -1 for a value the box does not hold, and setCurrentIndex(-1) then leaves
    // nothing selected.
    periodBox_->setCurrentIndex(periodBox_->findData(shown.period));
    periodBox_->setEnabled(!shown.loading);
    refreshButton_->setEnabled(!shown.loading);
    // The spinner is only for a load with no report to show. When a report exists, its view stays
    // up during a reload with the controls disabled, so the page does not flash empty.
    if (shown.loading && !shown.report) {
        body_->setCurrentWidget(loadingView_);
    } else if (session_->isUnavailable()) {
        renderUnavailable();
        body_->setCurrentWidget(unavailableView_);
    } else {
        // renderResults reads the report without checking it, so isUnavailable() has to be true
        // whenever loading has ended without one.
        renderResults();
        body_->setCurrentWidget(resultScroll_);
    }
}

// Handles both a missing report, which gives an empty note, and one that is present but counts as
// unavailable. In the second case the view can stay up during a reload, which is why the retry
// button follows loading.
void StabilityPage::renderUnavailable() {
    const QString note = state().report ? state().report->note : QString();
    const StabilityOverview::UnavailableState shown = StabilityOverview::unavailableState(note);
    unavailableState_->setContent(shown.icon, ComposedText(shown.title), shown.detail);
    unavailableHint_->setText(shown.hint);
    retryButton_->setEnabled(!state().loading);
}

void StabilityPage::renderResults() {
    const QList<StabilityFinding> findings = session_->shownFindings();
    renderSummary(findings);
    const bool quiet = findings.isEmpty();
    stableCard_->setVisible(quiet);
    if (quiet) {
        // Tells an empty report from an empty period: if the report holds 3 findings and
        // shownFindings() returns none, the text says that earlier events are kept but lie outside
        // the period.
        const QString subtitle =
            state().report->findings.isEmpty()
                ? QStringLiteral("Отчёты не удалялись и не изменялись.")
                : QStringLiteral("Более ранние события сохранены, но не попали в выбранный период.");
        stableState_->setContent(
            QStringLiteral("verified"),
            ComposedText(forPeriod(QStringLiteral("Система выглядит стабильно за {period}"), state().period)),
            subtitle);
    }
    metrics_->setVisible(!quiet);
    metrics_->showCounts(StabilityOverview::counts(findings));
    tipsCard_->setVisible(!quiet);
    // Runs for an empty list too, since that is what removes the cards left from the previous
    // render.
    renderFindingCards(findings);
}

void StabilityPage::renderSummary(const QList<StabilityFinding>& findings) {
    const bool quiet = findings.isEmpty();
    summaryIcon_->setName(quiet ? QStringLiteral("check_circle") : QStringLiteral("warning"));
    summaryIcon_->setColour(quiet ? StabilityColours::teal() : StabilityColours::amber());
    summaryTitle_->setText(
        quiet ? ComposedText(forPeriod(QStringLiteral("За {period} проблем не найдено"), state().period))
              : ComposedText(StabilityOverview::summaryTitle(StabilityOverview::groups(findings))));
    summaryNote_->setText(state().report->note);
}

// Matches the new groups against the cards on screen by the id of the latest finding and the
// group's size. That id is the key of both hashes, so it must differ between groups.
void StabilityPage::renderFindingCards(const QList<StabilityFinding>& findings) {
    QHash<QString, StabilityFindingCard*> kept;
    QHash<QString, qsizetype> keptSizes;
    for (const StabilityOverview::Group& group : StabilityOverview::groups(findings)) {
        const QString id = group.latest().id;
        // The default of -1 equals no group size, so an unknown id leads to a new card. If a
        // longer period grows a group from 2 to 5 with the same latest finding, the sizes differ
        // and a new card is built, while the old one stays in cards_. A reused card is not given
        // the group again. take removes the card from cards_, so whatever remains after the loop
        // is out of date.
        StabilityFindingCard* card = cardSizes_.value(id, -1) == group.count() ? cards_.take(id) : nullptr;
        if (card == nullptr) card = findingCard(group);
        // Laid out again in the groups' order; a card already there only moves.
        cardsColumn_->removeWidget(card);
        // Appending in loop order puts the column in the groups' order, whether a card is new or
        // reused.
        cardsColumn_->addWidget(card);
        kept.insert(id, card);
        keptSizes.insert(id, group.count());
    }
    // Only cards not taken above are left here. hide acts at once, whereas deleteLater waits for
    // the event loop, so a card is not destroyed while one of its own callbacks is still running.
    for (StabilityFindingCard* gone : std::as_const(cards_)) {
        cardsColumn_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // Both hashes are replaced together because they must hold the same ids: the reuse test reads
    // the size from one and takes the card from the other.
    cards_ = std::move(kept);
    cardSizes_ = std::move(keptSizes);
}

// The expanded state is kept in the session under the finding's id, not just in the card, so a
// card rebuilt for the same id opens as the user left it. The parent is the scroll area's content
// widget, which also holds the column the card is added to.
StabilityFindingCard* StabilityPage::findingCard(const StabilityOverview::Group& group) {
    const QString id = group.latest().id;
    return new StabilityFindingCard(
        group, state().expanded.contains(id),
        [session = session_, id](bool expanded) { session->setExpanded(id, expanded); },
        [this] { openSystemUpdates(); }, resultScroll_->widget());
}
