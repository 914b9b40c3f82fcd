#include "ui/pages/storage/backup_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "bridge/coded_error.h"
#include "domain/storage/backup_failures.h"
#include "domain/storage/backup_service.h"
#include "l10n/app_locale_scope.h"
#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/empty_state.h"
#include "ui/components/message_bar.h"
#include "ui/components/page_toolbar.h"
#include "ui/components/progress_ring.h"
#include "ui/components/shift_selection.h"
#include "ui/components/source_badge.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/z_card.h"
#include "ui/pages/storage/backup_candidate_card.h"
#include "ui/pages/storage/backup_move_dialog.h"

namespace {

constexpr int kStatWidth = 110;

// A small tile: the label muted above the value.
QWidget* backupStat(const QString& label, const ComposedText& value, QWidget* parent) {
    auto* tile = new QWidget(parent);
    tile->setFixedWidth(kStatWidth);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* caption = new AppText(label, muted(10), tile);
    caption->setSingleLine();
    column->addWidget(caption);
    TextStyle style;
    style.fontSize = 17;
    style.weight = QFont::DemiBold;
    auto* figure = new AppText(value, style, tile);
    figure->setSingleLine();
    column->addWidget(figure);
    return tile;
}

ComposedText moveLabel(qsizetype selected) {
    if (selected == 0) return ComposedText(QStringLiteral("В корзину"));
    return ComposedText(QStringLiteral("В корзину ("))
        .addValue(QString::number(selected))
        .add(QStringLiteral(")"));
}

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

}  // namespace

QList<BackupCandidate> BackupPageState::candidates() const {
    return scan ? scan->candidates : QList<BackupCandidate>();
}

QStringList BackupPageState::recoverableIds() const {
    QStringList ids;
    for (const BackupCandidate& candidate : candidates()) {
        if (candidate.recoverable) ids.append(candidate.id);
    }
    return ids;
}

BackupPage::BackupPage(std::shared_ptr<const BackupService> service, DialogPresenter presenter,
                       QWidget* parent)
    : QWidget(parent),
      service_(std::move(service)),
      presenter_(std::move(presenter)),
      layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("backupPage"));
    layout_->setContentsMargins(0, 0, 0, 0);
    render();
}

void BackupPage::start() { scan(); }

void BackupPage::showState(BackupPageState state) {
    state_ = std::move(state);
    render();
}

QCoro::Task<> BackupPage::scan() {
    state_.scanning = true;
    state_.error.reset();
    render();
    const QPointer<BackupPage> alive(this);
    // Held for the call: the page may close while the bridge runs.
    const std::shared_ptr<const BackupService> service = service_;
    try {
        BackupScan scan = co_await service->scan();
        if (!alive) co_return;
        state_.scan = std::move(scan);
        state_.selection.clear();
    } catch (const CodedError& failure) {
        if (!alive) co_return;
        state_.error = failure.message();
    }
    state_.scanning = false;
    render();
}

QCoro::Task<> BackupPage::moveSelectedToTrash() {
    if (state_.moving || state_.selection.selectedCount() == 0) co_return;
    state_.moving = true;
    render();
    const QPointer<BackupPage> alive(this);
    const std::shared_ptr<const BackupService> service = service_;
    const QStringList selected = state_.selection.selectedKeys();
    try {
        const BackupCleanupPlan plan = co_await service->buildCleanupPlan();
        QList<BackupCandidate> moving;
        for (const BackupCandidate& candidate : plan.candidates) {
            if (candidate.recoverable && selected.contains(candidate.id)) moving.append(candidate);
        }
        if (moving.size() != selected.size()) throw backup_failure::listChanged();
        if (!alive) co_return;
        auto* dialog = new BackupMoveDialog(moving, this);
        const int answer = co_await presenter_(dialog);
        if (alive && answer == QDialog::Accepted) {
            const BackupCleanupResult result = co_await service->executeCleanup(plan, selected);
            if (alive) {
                MessageBar::show(this, moveResultText(result));
                co_await scan();
            }
        }
    } catch (const CodedError& failure) {
        if (alive) MessageBar::show(this, failure.message(), MessageBar::Kind::Failure);
    }
    if (!alive) co_return;
    state_.moving = false;
    render();
}

QCoro::Task<> BackupPage::openCandidate(BackupCandidate candidate) {
    if (state_.moving || state_.opening) co_return;
    state_.opening = candidate.id;
    render();
    const QPointer<BackupPage> alive(this);
    const std::shared_ptr<const BackupService> service = service_;
    try {
        const BackupCleanupPlan plan = co_await service->buildCleanupPlan();
        const auto fresh = std::find_if(plan.candidates.begin(), plan.candidates.end(),
                                        [&](const BackupCandidate& each) { return each.id == candidate.id; });
        if (fresh == plan.candidates.end()) throw backup_failure::listChanged();
        const BackupCandidate listed = *fresh;
        co_await service->revealLocation(plan, listed);
    } catch (const CodedError& failure) {
        if (alive) MessageBar::show(this, failure.message(), MessageBar::Kind::Failure);
    }
    if (!alive) co_return;
    state_.opening.reset();
    render();
}

void BackupPage::selectCandidate(const QString& id, bool selected, bool shift) {
    state_.selection.toggle(state_.recoverableIds(), id, selected, shift);
    render();
}

void BackupPage::toggleAll() {
    const QStringList ids = state_.recoverableIds();
    if (state_.selection.allSelected(ids)) {
        state_.selection.deselectAll(ids);
    } else {
        state_.selection.selectAll(ids);
    }
    render();
}

void BackupPage::render() {
    if (content_ != nullptr) {
        // Out of the tree at once; deleted later, as a click inside it may still run.
        layout_->removeWidget(content_);
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(toolbar());
    column->addWidget(body(), 1);
    layout_->addWidget(content_);
}

QWidget* BackupPage::toolbar() {
    const QString source = state_.scanning ? QStringLiteral("pending")
                           : state_.scan   ? state_.scan->source
                                           : QStringLiteral("unavailable");
    auto* badge = new SourceBadge(source, true);
    auto* refresh =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("refresh"), QStringLiteral("Обновить"));
    refresh->setEnabled(!state_.scanning);
    connect(refresh, &ActionButton::clicked, this, [this] { scan(); });
    const qsizetype selected = state_.selection.selectedCount();
    moveButton_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("delete"), moveLabel(selected));
    moveButton_->setBusy(state_.moving);
    moveButton_->setEnabled(!state_.scanning && !state_.moving && selected > 0);
    connect(moveButton_, &ActionButton::clicked, this, [this] { moveSelectedToTrash(); });
    return new PageToolbar(badge, {refresh, moveButton_});
}

QWidget* BackupPage::body() {
    if (state_.scanning) {
        auto* box = new QWidget();
        auto* centre = new QVBoxLayout(box);
        centre->addWidget(new BusySpinner(36), 0, Qt::AlignCenter);
        return box;
    }
    if (state_.error) {
        return new EmptyState(QStringLiteral("error_outline"), QStringLiteral("Не удалось выполнить анализ"),
                              *state_.error);
    }
    const QList<BackupCandidate> candidates = state_.candidates();
    if (candidates.isEmpty()) {
        return new EmptyState(QStringLiteral("backup"), QStringLiteral("Крупные резервные копии не найдены"),
                              QStringLiteral("Kalvor проверяет только известные пользовательские места и не "
                                             "изменяет файлы во время анализа."));
    }
    auto* list = new QWidget();
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(headerCard());
    column->addSpacing(4);
    const bool enabled = !state_.moving && !state_.opening;
    for (const BackupCandidate& candidate : candidates) {
        const BackupCandidateCard::Flags flags{state_.selection.contains(candidate.id), enabled,
                                               state_.opening == candidate.id};
        const QString id = candidate.id;
        column->addWidget(new BackupCandidateCard(
            candidate, flags,
            [this, id](bool ticked) { selectCandidate(id, ticked, shiftSelectionPressed()); },
            [this, candidate] { openCandidate(candidate); }));
    }
    column->addStretch(1);
    return transparentScroll(list);
}

QWidget* BackupPage::headerCard() {
    const QList<BackupCandidate> candidates = state_.candidates();
    qint64 total = 0;
    for (const BackupCandidate& candidate : candidates) total += candidate.sizeBytes;
    auto* content = new QWidget();
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(backupStat(QStringLiteral("Объектов"),
                              ComposedText().addValue(QString::number(candidates.size())), content));
    row->addWidget(backupStat(QStringLiteral("Занимают"), ComposedText::size(total), content));
    auto* note =
        new AppText(QStringLiteral("Здесь показываются только распознанные резервные копии. Установщики, "
                                   "образы и обычные архивы ищите в разделе «Крупные файлы». Анализ "
                                   "ничего не удаляет и не перемещает."),
                    muted(11), content);
    note->setMinimumWidth(2 * kStatWidth);
    row->addWidget(note, 1);
    const QStringList ids = state_.recoverableIds();
    const bool allSelected = !ids.isEmpty() && state_.selection.allSelected(ids);
    auto* toggle = new ActionButton(
        ActionButton::Kind::Outlined, QStringLiteral("done_all"),
        allSelected ? QStringLiteral("Снять выбор") : QStringLiteral("Выбрать всё"), content);
    toggle->setObjectName(QStringLiteral("backupSelectAll"));
    toggle->setEnabled(!state_.moving && !ids.isEmpty());
    connect(toggle, &ActionButton::clicked, this, [this] { toggleAll(); });
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    auto* card = new ZCard(content);
    card->setTitle(QStringLiteral("Найденные резервные копии"));
    card->setIcon(QStringLiteral("backup"));
    return card;
}
