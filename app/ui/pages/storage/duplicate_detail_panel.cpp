/*
 * Shows the session's current duplicate group, or a hint when there is none. The constructor
 * builds both pages once, and render() picks the page and refills its widgets from the session.
 * Handlers look up the current group at the moment of the click, then either change the session or
 * emit a signal for a listener to act on. The panel neither renders itself at the end of
 * construction nor listens to the session's changes, so its owner has to call render() first and
 * after each change.
 */
#include "ui/pages/storage/duplicate_detail_panel.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "domain/storage/duplicates_session.h"
#include "l10n/display_labels.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text_label.h"
#include "ui/components/divider.h"
#include "ui/components/empty_state.h"
#include "ui/components/shift_selection.h"
#include "ui/components/tick_box.h"
#include "ui/pages/storage/duplicate_path_list.h"
#include "ui/pages/storage/duplicate_preview.h"
#include "ui/pages/storage/duplicate_texts.h"

namespace {

// Room for four path rows, so the list stays usable however much height the widgets above it take.
constexpr int kMinimumListHeight = 4 * DuplicatePathList::kRowHeight;
const TextStyle kFactStyle{.fontSize = 12};

}  // namespace

DuplicateDetailPanel::DuplicateDetailPanel(DuplicatesSession& session, QWidget* parent)
    : QWidget(parent), session_(session), stack_(new QStackedWidget(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);
    // This becomes page 0 and the details, added last, page 1. render() switches by these numbers,
    // so the order of the two addWidget() calls matters.
    stack_->addWidget(new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите группу")));

    auto* details = new QWidget();
    QVBoxLayout* column = columnLayout(details, 7);
    preview_ = new DuplicatePreview(details);
    column->addWidget(preview_);
    name_ = new AppText(QString(), semibold(14), details);
    name_->setObjectName(QStringLiteral("duplicateName"));
    // A file name is the user's data and must appear as it is, so this label is kept out of
    // translation.
    name_->setTranslate(false);
    name_->setMaxLines(2);
    name_->setOverflow(AppText::Overflow::Ellipsis);
    column->addWidget(name_);
    size_ = addFact(QStringLiteral("Размер"), column);
    modified_ = addFact(QStringLiteral("Изменён"), column);
    // Made here and passed in because it shows a composed sentence: addFact() would create a plain
    // AppText and returns only that base type, while the member needs the fuller one.
    count_ = new ComposedTextLabel(kFactStyle, details);
    addFact(QStringLiteral("В группе"), column, count_);
    note_ = new ComposedTextLabel(muted(11), details);
    column->addWidget(note_);
    // One above the other: the panel is too narrow for both labels on one line.
    auto* buttons = new QVBoxLayout();
    buttons->setSpacing(6);
    auto* change = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("swap_horiz"),
                                    QStringLiteral("Изменить оригинал"), details);
    change->setObjectName(QStringLiteral("changeOriginal"));
    // The button outlives any one group, so the group is asked for at the click and not captured.
    // With none current the click does nothing.
    connect(change, &QAbstractButton::clicked, this, [this] {
        if (const auto group = session_.currentGroup()) emit chooseOriginalRequested(*group);
    });
    buttons->addWidget(change, 0, Qt::AlignLeft);
    reviewButton_ =
        new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("list"), ComposedText(), details);
    reviewButton_->setObjectName(QStringLiteral("reviewGroup"));
    // "Todos los archivos del grupo (3)" is wider than the panel: it takes a second line.
    reviewButton_->setLabelWraps();
    connect(reviewButton_, &QAbstractButton::clicked, this, [this] {
        if (const auto group = session_.currentGroup()) emit reviewRequested(*group);
    });
    buttons->addWidget(reviewButton_, 0, Qt::AlignLeft);
    column->addLayout(buttons);
    column->addWidget(new Divider(details));

    auto* groupRow = new QHBoxLayout();
    groupRow->setSpacing(10);
    groupBox_ = new TickBox(details);
    groupBox_->setObjectName(QStringLiteral("groupCopiesBox"));
    // The new tick value is ignored: the session decides what a toggle means from its own
    // selection, and the next render() sets the box from the group's mark.
    connect(groupBox_, &TickBox::toggledByUser, this, [this] {
        if (const auto group = session_.currentGroup()) session_.toggleGroupCopies(*group);
    });
    groupRow->addWidget(groupBox_);
    auto* groupTexts = new QVBoxLayout();
    groupTexts->setSpacing(1);
    groupTexts->addWidget(new AppText(QStringLiteral("Выбрать все лишние копии"),
                                      TextStyle{.fontSize = 12, .weight = QFont::Medium}, details));
    groupSelected_ = new ComposedTextLabel(muted(11), details);
    groupTexts->addWidget(groupSelected_);
    groupRow->addLayout(groupTexts, 1);
    column->addLayout(groupRow);

    paths_ = new DuplicatePathList(session_, details);
    paths_->setObjectName(QStringLiteral("duplicatePaths"));
    paths_->setMinimumHeight(kMinimumListHeight);
    // The signal carries only the path and the tick, so the Shift key is read here, while the
    // click is being handled, to let the session tick a range.
    connect(paths_, &DuplicatePathList::copyToggled, this, [this](const QString& path, bool selected) {
        if (const auto group = session_.currentGroup())
            session_.toggleCopy(*group, path, selected, shiftSelectionPressed());
    });
    connect(paths_, &DuplicatePathList::excludeRequested, this,
            [this](const QString& path) { session_.excludePath(path); });
    // The only stretched item of the column: the path list takes all spare height, and the rest
    // keep their own.
    column->addWidget(paths_, 1);
    sha_ = new ComposedTextLabel(muted(10), details);
    sha_->setSingleLine();
    column->addWidget(sha_);
    removeButton_ =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("delete"), ComposedText(), details);
    removeButton_->setObjectName(QStringLiteral("removeDuplicates"));
    removeButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Signal to signal: nothing is removed here, and the listener has to ask for consent and act.
    connect(removeButton_, &QAbstractButton::clicked, this, &DuplicateDetailPanel::removeRequested);
    column->addWidget(removeButton_);
    stack_->addWidget(details);
}

// The labels take the column's widget as their parent, so COLUMN must already be set on one. The
// value label is returned for the caller to keep, as render() fills it later.
AppText* DuplicateDetailPanel::addFact(const QString& label, QVBoxLayout* column, AppText* value) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    auto* caption = new AppText(label, muted(12), column->parentWidget());
    caption->setSingleLine();
    row->addWidget(caption);
    if (!value) value = new AppText(QString(), kFactStyle, column->parentWidget());
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setSingleLine();
    row->addWidget(value, 1);
    column->addLayout(row);
    return value;
}

void DuplicateDetailPanel::render() {
    const std::optional<int> current = session_.currentGroup();
    // Done before the early return below, because the button follows the whole selection and not
    // the current group. Its count and enabled state are therefore right even while no group is
    // current.
    ComposedText removeLabel(QStringLiteral("Очистить выбранные ("));
    removeLabel.addValue(QString::number(session_.state().selection.selectedCount()))
        .addValue(QStringLiteral(")"));
    removeButton_->setLabel(removeLabel);
    // Removal needs at least one selected path and has to wait while the session is loading.
    removeButton_->setEnabled(session_.state().selection.selectedCount() > 0 && !session_.state().loading);
    if (!current) {
        // Only the page changes; the hidden details keep their old contents until a group is
        // current again and overwrites them.
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    const DuplicateGroupResult& group = session_.group(*current);
    const QStringList& ordered = session_.orderedPaths(*current);
    // The first path is the original and the others are its copies. value(0) gives an empty string
    // for an empty list, where at(0) would be out of range.
    const QString original = ordered.value(0);
    const QString originalName = displayFileName(original);
    preview_->setPath(original);
    name_->setText(originalName);
    size_->setText(ComposedText::size(group.sizeBytes, ByteStyle::Answer));
    modified_->setText(duplicateDateText(group, original));
    count_->setComposed(ComposedText(SentenceTemplate::counted(QStringLiteral("{count} файлов"),
                                                               QStringLiteral("{count} файл"), ordered.size())));
    ComposedText note(QStringLiteral("Рекомендуем оставить: "));
    note.addValue(originalName).add(QStringLiteral(". Приоритет: рабочая папка, затем более ранняя дата."));
    note_->setComposed(note);
    ComposedText review(QStringLiteral("Все файлы группы ("));
    reviewButton_->setLabel(review.addValue(QString::number(ordered.size())).addValue(QStringLiteral(")")));
    // The original is not a copy: three paths make 2 copies, and with one of them selected the
    // line reads "1/2". A group of one path has 0 copies, which disables the box.
    const qint64 copies = ordered.size() - 1;
    const CopiesMark mark = session_.groupMark(*current);
    // A partly selected group gets the middle state, so the box doesn't pass for either all or
    // none.
    groupBox_->setCheckState(mark == CopiesMark::all    ? Qt::Checked
                             : mark == CopiesMark::some ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
    groupBox_->setEnabled(copies > 0);
    ComposedText selected(QStringLiteral("Выбрано: "));
    selected.addValue(QString::number(session_.selectedCopies(*current)) + QLatin1Char('/') +
                      QString::number(copies));
    groupSelected_->setComposed(selected);
    paths_->setPaths(ordered);
    ComposedText sha(QStringLiteral("Технические сведения: SHA-256: "));
    sha_->setComposed(sha.addValue(group.sha256));
}
