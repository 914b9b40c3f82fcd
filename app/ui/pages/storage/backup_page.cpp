/*
 * Runs the backup page: it scans for candidates, shows them as cards, and moves the ticked ones to
 * the Trash or reveals one of them. State lives in the session; its changed signal leads to
 * render(), which rewrites the toolbar and picks one of four body pages, so the operations do not
 * touch those widgets directly. The operations are coroutines started by clicks, and the page may
 * be destroyed while one is suspended, hence the QPointer checks after their waits. A move goes
 * from proposal through confirmation and the move itself to a new scan, and finishMove() closes
 * it.
 */
#include "ui/pages/storage/backup_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/storage/backup_service.h"
#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/empty_state.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/reused_rows.h"
#include "ui/components/shift_selection.h"
#include "ui/components/source_badge.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/value_line.h"
#include "ui/components/z_card.h"
#include "ui/pages/storage/backup_candidate_card.h"
#include "ui/pages/storage/backup_move_dialog.h"

namespace {

constexpr int kStatWidth = 110;

// These are indexes into body_ and must follow the order in which buildBody() adds the pages.
enum BackupBodyPage { BackupScanningPage, BackupFailurePage, BackupNothingFoundPage, BackupListPage };

// A small tile: the label muted above the value, which the page sets.
QWidget* backupStat(const QString& label, AppText** figure, QWidget* parent) {
    auto* tile = new QWidget(parent);
    tile->setFixedWidth(kStatWidth);
    QVBoxLayout* column = columnLayout(tile, 2);
    auto* caption = new AppText(label, muted(10), tile);
    caption->setSingleLine();
    column->addWidget(caption);
    *figure = valueLine(QString(), semibold(17), tile);
    // The tile owns the value label. The pointer handed back through figure is there for setting
    // the text and is valid as long as the tile lives.
    column->addWidget(*figure);
    return tile;
}

// With nothing selected the label has no brackets; with three selected it reads "В корзину (3)".
ComposedText moveLabel(qsizetype selected) {
    if (selected == 0) return ComposedText(QStringLiteral("В корзину"));
    return ComposedText(QStringLiteral("В корзину ("))
        .addValue(QString::number(selected))
        .add(QStringLiteral(")"));
}

// A status of "completed" gives the short form with count and size. Any other status spells out
// all three counts, for example "Перемещено: 4; пропущено: 1; ошибок: 0", so a partial move is not
// reported as a full one.
ComposedText moveResultText(const BackupCleanupResult& result) {
    if (result.status == QLatin1String("completed")) {
        return ComposedText(QStringLiteral("В корзину перемещено: "))
            .addValue(QString::number(result.moved) + QStringLiteral(" · "))
            .addSize(result.movedBytes, ByteStyle::Answer);
    }
    return ComposedText(QStringLiteral("Перемещено: "))
        .addValue(QString::number(result.moved))
        .add(QStringLiteral("; пропущено: "))
        .addValue(QString::number(result.skipped))
        .add(QStringLiteral("; ошибок: "))
        .addValue(QString::number(result.failed));
}

QWidget* scanningView() {
    auto* box = new QWidget();
    auto* centre = new QVBoxLayout(box);
    centre->addWidget(new BusySpinner(36), 0, Qt::AlignCenter);
    return box;
}

}  // namespace

// The widgets are built before the signal is connected and render() is called, because render()
// uses them without null checks. That first call shows the session's initial state; scanning waits
// for start().
BackupPage::BackupPage(std::shared_ptr<const BackupService> service, DialogPresenter presenter,
                       QWidget* parent)
    : QWidget(parent),
      session_(new BackupSession(std::move(service), this)),
      presenter_(std::move(presenter)),
      layout_(columnLayout(this, 14)) {
    setObjectName(QStringLiteral("backupPage"));
    buildToolbar();
    buildBody();
    connect(session_, &BackupSession::changed, this, &BackupPage::render);
    render();
}

// The returned task is dropped on purpose of running detached: a QCoro task starts at once and
// goes on without its handle. The click handlers of the toolbar and the cards do the same.
void BackupPage::start() { scan(); }

// --- Operations -------------------------------------------------------------

QCoro::Task<> BackupPage::scan() {
    // No page member is used after the wait, so this needs no QPointer check, unlike the
    // operations below.
    QCoro::Task<> scanning = session_->scan();
    co_await std::move(scanning);
}

// Once proposeMove() has been called, each way out with the page still alive has to pass
// finishMove(): a failed proposal, a refusal in the dialog, a failed move and a completed one. A
// new early return must keep to this.
QCoro::Task<> BackupPage::moveSelectedToTrash() {
    if (state().moving || state().selection.selectedCount() == 0) co_return;
    const QPointer<BackupPage> alive(this);
    QCoro::Task<Attempt<BackupMoveProposal>> proposing = session_->proposeMove();
    const Attempt<BackupMoveProposal> proposal = co_await std::move(proposing);
    // The session is a child of the page and goes with it, so there is nothing left to finish
    // here.
    if (!alive) co_return;
    if (!proposal) {
        MessageBar::show(this, proposal.failure, MessageBar::Kind::Failure);
        session_->finishMove();
        co_return;
    }
    // The dialog lists the proposal's own items, and the same proposal is passed to move() below,
    // so what is confirmed is what is requested, even if the selection changes while the dialog is
    // open.
    QCoro::Task<int> asking = presenter_(new BackupMoveDialog(proposal.value->moving, this));
    const int answer = co_await std::move(asking);
    if (alive && answer == QDialog::Accepted) {
        QCoro::Task<Attempt<BackupCleanupResult>> moving = session_->move(*proposal.value);
        const Attempt<BackupCleanupResult> moved = co_await std::move(moving);
        if (!alive) co_return;
        if (moved) {
            MessageBar::show(this, moveResultText(*moved.value));
            // The new scan is awaited before finishMove(), so the operation ends only after the
            // listing has been refreshed.
            co_await scan();
        } else {
            MessageBar::show(this, moved.failure, MessageBar::Kind::Failure);
        }
    }
    // Reached after a refusal as well as after a move. The page is tested again because it may
    // have gone while the dialog or the new scan was pending.
    if (alive) session_->finishMove();
}

// The candidate is taken by value on purpose: the coroutine keeps its own copy, while the card it
// came from may be refilled or dropped during the wait.
QCoro::Task<> BackupPage::openCandidate(BackupCandidate candidate) {
    // One reveal at a time, and none during a move; a further request is ignored, not queued.
    if (state().moving || state().opening) co_return;
    const QPointer<BackupPage> alive(this);
    QCoro::Task<std::optional<QString>> revealing = session_->reveal(std::move(candidate));
    const std::optional<QString> failure = co_await std::move(revealing);
    // The optional carries the failure text, so an empty one means that the location was revealed
    // and nothing is reported.
    if (alive && failure) MessageBar::show(this, *failure, MessageBar::Kind::Failure);
}

// --- Building ---------------------------------------------------------------

void BackupPage::buildToolbar() {
    sourceBadge_ = new SourceBadge(QStringLiteral("pending"), true);
    refreshButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refreshButton_->setObjectName(QStringLiteral("backupRefresh"));
    connect(refreshButton_, &ActionButton::clicked, this, [this] { scan(); });
    moveButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("delete"), moveLabel(0));
    connect(moveButton_, &ActionButton::clicked, this, [this] { moveSelectedToTrash(); });
    layout_->addWidget(new PageToolbar(sourceBadge_, {refreshButton_, moveButton_}));
}

void BackupPage::buildBody() {
    body_ = new QStackedWidget(this);
    body_->addWidget(scanningView());
    auto* failurePage = new QWidget();
    // This page starts empty; renderFailure() puts its view in when there is a message to show.
    failureHolder_ = new QVBoxLayout(failurePage);
    failureHolder_->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(failurePage);
    body_->addWidget(
        new EmptyState(QStringLiteral("backup"), QStringLiteral("Крупные резервные копии не найдены"),
                       QStringLiteral("Kalvor проверяет только известные пользовательские места и "
                                      "не изменяет файлы во время анализа.")));
    listScroll_ = transparentScroll(buildList());
    body_->addWidget(listScroll_);
    layout_->addWidget(body_, 1);
}

QWidget* BackupPage::buildList() {
    auto* list = new QWidget();
    cardsLayout_ = columnLayout(list, 8);
    // The layout holds the header card at 0, the spacing at 1 and the stretch last. cardAt()
    // counts on the first two when it inserts at 2 + index, so another item up here would need
    // that offset changed.
    cardsLayout_->addWidget(buildHeaderCard());
    cardsLayout_->addSpacing(4);
    cardsLayout_->addStretch(1);
    return list;
}

QWidget* BackupPage::buildHeaderCard() {
    auto* content = new QWidget();
    QHBoxLayout* row = rowLayout(content, 16);
    row->addWidget(backupStat(QStringLiteral("Объектов"), &countFigure_, content));
    row->addWidget(backupStat(QStringLiteral("Занимают"), &sizeFigure_, content));
    auto* note =
        new AppText(QStringLiteral("Здесь показываются только распознанные резервные копии. Установщики, "
                                   "образы и обычные архивы ищите в разделе «Крупные файлы». Анализ "
                                   "ничего не удаляет и не перемещает."),
                    muted(11), content);
    note->setMinimumWidth(2 * kStatWidth);
    row->addWidget(note, 1);
    selectAll_ = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("done_all"),
                                  QStringLiteral("Выбрать всё"), content);
    selectAll_->setObjectName(QStringLiteral("backupSelectAll"));
    connect(selectAll_, &ActionButton::clicked, this, [this] { toggleAll(); });
    row->addWidget(selectAll_, 0, Qt::AlignVCenter);
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Найденные резервные копии"));
    card->setIcon(QStringLiteral("backup"));
    return card;
}

// --- Rendering --------------------------------------------------------------

void BackupPage::render() {
    const BackupSessionState& state = session_->state();
    // A running scan takes precedence over the source of an earlier result; without either, the
    // source is "unavailable".
    const QString source = state.scanning ? QStringLiteral("pending")
                           : state.scan   ? state.scan->source
                                          : QStringLiteral("unavailable");
    sourceBadge_->setSource(source, true);
    refreshButton_->setEnabled(!state.scanning);
    // The button spins only when an earlier result exists. During the first scan the body shows
    // its own spinner instead.
    refreshButton_->setBusy(state.scanning && state.scan.has_value());
    const qsizetype selected = state.selection.selectedCount();
    moveButton_->setLabel(moveLabel(selected));
    moveButton_->setBusy(state.moving);
    moveButton_->setEnabled(!state.scanning && !state.moving && selected > 0);
    // A new scan of a listed page keeps the list in view, with its scroll
    // position and focus, while the refresh button turns.
    if (state.scanning && !state.scan) {
        body_->setCurrentIndex(BackupScanningPage);
    } else if (state.error) {
        // The error is tested before the candidates, so a failure is shown in place of the list
        // even when candidates are still held.
        renderFailure();
        body_->setCurrentIndex(BackupFailurePage);
    } else if (state.candidates().isEmpty()) {
        body_->setCurrentIndex(BackupNothingFoundPage);
    } else {
        renderList();
        body_->setCurrentIndex(BackupListPage);
    }
}

void BackupPage::renderFailure() {
    // The error is read without a test, so this may be called only while one is set, as render()
    // does.
    const QString& message = *state().error;
    // The view is kept while the message is unchanged, since render() runs on every change of the
    // session. Otherwise it is deleted, which also takes it out of its layout, so the holder has
    // at most one view; deleting a null pointer does nothing.
    if (failure_ != nullptr && message == shownFailure_) return;
    // The failure's own message is the empty state's subtitle; a new message makes a new one.
    delete failure_;
    shownFailure_ = message;
    failure_ = new EmptyState(QStringLiteral("error_outline"), QStringLiteral("Не удалось выполнить анализ"),
                              message);
    failureHolder_->addWidget(failure_);
}

void BackupPage::renderList() {
    const BackupSessionState& state = session_->state();
    const QList<BackupCandidate> candidates = state.candidates();
    qint64 total = 0;
    // The total covers all the candidates listed, those that cannot be moved included, so it can
    // exceed what a move would free.
    for (const BackupCandidate& candidate : candidates) total += candidate.sizeBytes;
    countFigure_->setText(QString::number(candidates.size()));
    sizeFigure_->setText(ComposedText::size(total));
    const QStringList ids = state.recoverableIds();
    // The empty case is excluded explicitly: with nothing recoverable the button offers "Выбрать
    // всё" and is disabled below.
    const bool allSelected = !ids.isEmpty() && state.selection.allSelected(ids);
    selectAll_->setLabel(
        ComposedText(allSelected ? QStringLiteral("Снять выбор") : QStringLiteral("Выбрать всё")));
    selectAll_->setEnabled(!state.moving && !ids.isEmpty());
    // One move or one reveal locks the boxes and reveal buttons of all the cards, not just of the
    // card concerned.
    const bool enabled = !state.moving && !state.opening;
    for (int index = 0; index < candidates.size(); ++index) {
        const BackupCandidate& candidate = candidates.at(index);
        cardAt(index)->showCandidate(
            candidate, {state.selection.contains(candidate.id), enabled, state.opening == candidate.id});
    }
    // Cards of candidates no longer listed go.
    dropRowsPast(cards_, candidates.size());
}

// renderList() asks in ascending order, so a missing index is the next free one and the card takes
// the same place in cards_ and on screen.
BackupCandidateCard* BackupPage::cardAt(int index) {
    if (index < cards_.size()) return cards_.at(index);
    auto* card = new BackupCandidateCard(
        [this, index](bool ticked) {
            // The handlers keep the position and not a candidate: cards are refilled in place, so
            // the lookup at click time yields the candidate shown then.
            selectCandidate(cards_.at(index)->candidate().id, ticked, shiftSelectionPressed());
        },
        [this, index] { openCandidate(cards_.at(index)->candidate()); });
    // After the header card, its spacing and the cards before it.
    cardsLayout_->insertWidget(2 + index, card);
    cards_.append(card);
    return card;
}
