/*
 * Holds the dialogs on the way to removing duplicates: ticking copies inside a group, naming
 * another original, choosing how to remove, and a last question before removal that cannot be
 * undone. None of them touches a file. The review dialog edits the shared session directly and
 * redraws on its changed signal, so its ticks count at once, however it is closed. The others only
 * gather an answer for the caller to read after they are accepted. The path lists given to the
 * first two start with the original, so index 0 is treated apart from the rest.
 */
#include "ui/pages/storage/duplicate_dialogs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/storage/duplicates_session.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/tick_box.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/storage/duplicate_texts.h"
#include "ui/pages/storage/storage_dialog_parts.h"

namespace parts = storage_dialog_parts;

namespace {

const QColor kRed(0xE5, 0x48, 0x4D);
constexpr int kModeWidth = 600;
constexpr int kModeHeight = 380;

// The last component of the displayed path, split at either slash.
QString lastComponent(const QString& path) {
    const QString shown = displayPath(path);
    // Section -1 is the last one: for a shown path "D:\photos/a.jpg" it is "a.jpg". A text without
    // slashes comes back whole, and one ending in a slash gives an empty string.
    return shown.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
}

// A file name or path, shown as it is.
ComposedText asIs(const QString& value) { return ComposedText().addValue(value); }

// The first text is held to one line and the second to SECONDLINES, ending in an ellipsis when it
// is longer, so a deep path cannot blow up the height of its row.
QWidget* twoLines(const ComposedText& first, const ComposedText& second, int secondLines, QWidget* parent) {
    auto* holder = new QWidget(parent);
    QVBoxLayout* column = columnLayout(holder, 1);
    auto* top = new AppText(first, TextStyle{.fontSize = 12}, holder);
    top->setSingleLine();
    column->addWidget(top);
    auto* below = new AppText(second, muted(10), holder);
    below->setMaxLines(secondLines);
    below->setOverflow(AppText::Overflow::Ellipsis);
    column->addWidget(below);
    return holder;
}

QPushButton* colouredButton(const QString& text, const QColor& colour, QWidget* parent) {
    QPushButton* button = parts::button(text, false, parent);
    // name() gives the colour as "#rrggbb", a form style sheets accept: kRed becomes "#e5484d".
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; }").arg(colour.name()));
    return button;
}

}  // namespace

// --- Review ------------------------------------------------------------------

DuplicateReviewDialog::DuplicateReviewDialog(DuplicatesSession& session, int group, QWidget* parent)
    : QDialog(parent), session_(session), group_(group), copies_(session.copies(group)) {
    setObjectName(QStringLiteral("duplicateReview"));
    // A reference into the session, used only while the rows are built; the handlers below copy
    // the path they need.
    const QStringList& ordered = session.orderedPaths(group);
    ComposedText title(QStringLiteral("Файлы группы · "));
    title.addValue(QString::number(ordered.size()));
    parts::setTitle(this, QStringLiteral("Файлы группы"));
    QVBoxLayout* column = parts::headedColumn(this, title);
    column->addWidget(
        new AppText(QStringLiteral("Оригинал защищён. Выберите только те копии, которые хотите удалить."),
                    muted(12), this));
    auto* rowsHolder = new QWidget();
    QVBoxLayout* rows = columnLayout(rowsHolder, 6);
    const DuplicateGroupResult& found = session.group(group);
    for (qsizetype index = 0; index < ordered.size(); ++index) {
        const QString& path = ordered.at(index);
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        auto* box = new TickBox(rowsHolder);
        // The path and the date share the second text, parted by a line break, which is why these
        // rows allow it two lines.
        ComposedText changed;
        changed.addValue(displayPath(path) + QLatin1Char('\n'))
            .add(QStringLiteral("Изменён: "))
            .append(duplicateDateText(found, path));
        // The original's box is disabled, left unconnected and kept out of boxes_. With three
        // paths boxes_ holds two boxes, the first one for path 1. render() pairs boxes_ with
        // copies_ by index, so copies_ has to list the paths after the original in this same
        // order.
        if (index == 0) {
            box->setEnabled(false);
            auto* icon = new MaterialIconView(QStringLiteral("verified"), 18, rowsHolder);
            icon->setColour(accent::green);
            row->addWidget(icon, 0, Qt::AlignTop);
            ComposedText first(QStringLiteral("Оригинал · "));
            row->addWidget(box, 0, Qt::AlignTop);
            row->addWidget(twoLines(first.addValue(displayFileName(path)), changed, 2, rowsHolder), 1);
        } else {
            // The last argument is the Shift flag; it is fixed to false because this dialog offers
            // no range ticking.
            connect(box, &TickBox::toggledByUser, this,
                    [this, path](bool ticked) { session_.toggleCopy(group_, path, ticked, false); });
            boxes_.append(box);
            // Stands in for the original's icon: 18 for its size plus the row's spacing of 10, so
            // that all boxes line up in one column.
            row->addSpacing(28);
            row->addWidget(box, 0, Qt::AlignTop);
            row->addWidget(twoLines(asIs(displayFileName(path)), changed, 2, rowsHolder), 1);
        }
        rows->addLayout(row);
    }
    rows->addStretch(1);
    QScrollArea* scroll = transparentScroll(rowsHolder, this);
    scroll->setMinimumSize(560, 300);
    column->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout();
    QPushButton* none = parts::button(QStringLiteral("Снять выбор в группе"), false, this);
    QPushButton* all = parts::button(QStringLiteral("Выбрать лишние"), false, this);
    QPushButton* done = parts::button(QStringLiteral("Готово"), true, this);
    // A group with nothing but its original leaves the bulk buttons nothing to act on.
    none->setEnabled(!copies_.isEmpty());
    all->setEnabled(!copies_.isEmpty());
    buttons->addWidget(none);
    buttons->addWidget(all);
    buttons->addStretch(1);
    buttons->addWidget(done);
    column->addLayout(buttons);
    connect(none, &QPushButton::clicked, this, [this] { session_.setGroupCopies(group_, false); });
    connect(all, &QPushButton::clicked, this, [this] { session_.setGroupCopies(group_, true); });
    // Only closes the dialog: the choices already sit in the session, so there is nothing to hand
    // over.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // Bulk buttons and single ticks need no redraw of their own, since each change comes back
    // through this signal, as do changes made outside the dialog. The direct call after it sets
    // the starting ticks, before any signal has arrived.
    connect(&session_, &DuplicatesSession::changed, this, &DuplicateReviewDialog::render);
    render();
}

void DuplicateReviewDialog::render() {
    for (qsizetype index = 0; index < boxes_.size(); ++index) {
        // Reads the session's selection by path rather than trusting the box, so the ticks show
        // what is really selected.
        boxes_.at(index)->setCheckState(
            session_.state().selection.contains(copies_.at(index)) ? Qt::Checked : Qt::Unchecked);
    }
}

// --- Original ----------------------------------------------------------------

DuplicateOriginalDialog::DuplicateOriginalDialog(const QStringList& orderedPaths, QWidget* parent)
    : QDialog(parent), paths_(orderedPaths), radios_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("duplicateOriginal"));
    parts::setTitle(this, QStringLiteral("Выберите оригинал"));
    QVBoxLayout* column = parts::headedColumn(this, ComposedText(QStringLiteral("Выберите оригинал")));
    column->addWidget(
        new AppText(QStringLiteral("Выбранный файл будет сохранён. Остальные файлы группы можно будет "
                                   "удалить только после отдельного подтверждения."),
                    muted(12), this));
    auto* rowsHolder = new QWidget();
    QVBoxLayout* rows = columnLayout(rowsHolder, 6);
    for (qsizetype index = 0; index < paths_.size(); ++index) {
        auto* row = new QHBoxLayout();
        auto* radio = new QRadioButton(rowsHolder);
        // The button's id is the index of its path; chosenPath(), choose() and the rule for the
        // confirm button all rely on this.
        radios_->addButton(radio, int(index));
        // The present original starts out checked, so the dialog opens on the state as it is.
        radio->setChecked(index == 0);
        row->addWidget(radio, 0, Qt::AlignTop);
        row->addWidget(twoLines(asIs(lastComponent(paths_.at(index))), asIs(displayPath(paths_.at(index))), 1,
                                rowsHolder),
                       1);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    QScrollArea* scroll = transparentScroll(rowsHolder, this);
    // Asks for 48 per path plus 10, up to 320: three paths give 154, while seven would give 346
    // and are held at 320, with the rest reached by scrolling.
    scroll->setMinimumSize(520, std::min<int>(320, 48 * int(paths_.size()) + 10));
    column->addWidget(scroll, 1);
    QPushButton* cancel = parts::button(QStringLiteral("Отмена"), false, this);
    confirm_ = parts::button(QStringLiteral("Подтвердить выбор"), true, this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    // Off at first because the checked file is already the original, and confirming it would
    // change nothing.
    confirm_->setEnabled(false);
    column->addLayout(parts::answerRow(this, cancel, confirm_));
    // Any id above 0 is a real change and enables the button; going back to the first radio
    // disables it again.
    connect(radios_, &QButtonGroup::idClicked, this, [this](int id) { confirm_->setEnabled(id > 0); });
}

// With no radio checked checkedId() is -1, and value() then gives an empty string instead of
// failing. Before the user clicks anything the result is the present original.
QString DuplicateOriginalDialog::chosenPath() const { return paths_.value(radios_->checkedId()); }

void DuplicateOriginalDialog::choose(const QString& path) {
    // An unknown path has index -1, for which the group has no button, so nothing happens. click()
    // is used because setChecked() would not emit idClicked, and the confirm button would keep its
    // old state.
    if (QAbstractButton* radio = radios_->button(int(paths_.indexOf(path)))) radio->click();
}

// --- Mode --------------------------------------------------------------------

DuplicateModeDialog::DuplicateModeDialog(const QStringList& selectedPaths, qint64 selectedBytes,
                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("duplicateMode"));
    parts::setTitle(this, QStringLiteral("Как удалить выбранные копии?"));
    QVBoxLayout* column = parts::headedColumn(this, ComposedText(QStringLiteral("Как удалить выбранные копии?")));
    auto* content = new QWidget(this);
    // The size is fixed whatever the number of files: the list below takes the height that the
    // texts leave and scrolls, so the answer buttons stay within reach.
    content->setFixedSize(kModeWidth, kModeHeight);
    QVBoxLayout* body = columnLayout(content, 8);
    body->addWidget(parts::summary(SentenceTemplate::counted(QStringLiteral("{count} копий"),
                                                             QStringLiteral("{count} копия"), selectedPaths.size()),
                                   selectedBytes, content));
    body->addWidget(new AppText(QStringLiteral("В каждой группе останется как минимум один оригинал. Перед "
                                               "выполнением ядро повторно сверит размер и SHA-256."),
                                muted(12), content));
    body->addWidget(
        new AppText(QStringLiteral("Рекомендуется переместить копии в Корзину: их можно будет "
                                   "восстановить средствами ОС. Безвозвратное и защищённое удаление "
                                   "необратимы."),
                    TextStyle{.fontSize = 12, .colour = accent::amber}, content));
    body->addWidget(new Divider(content));
    auto* rowsHolder = new QWidget();
    QVBoxLayout* rows = columnLayout(rowsHolder, 6);
    // Every selected path gets its row, without regard to groups, so the user sees the full list
    // before choosing a mode. The full path under the name tells files of the same name apart.
    for (const QString& path : selectedPaths) {
        auto* row = new QHBoxLayout();
        auto* icon = new MaterialIconView(QStringLiteral("content_copy"), 16, rowsHolder);
        icon->setOpacity(0.6);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(twoLines(asIs(lastComponent(path)), asIs(displayPath(path)), 1, rowsHolder), 1);
        rows->addLayout(row);
    }
    rows->addStretch(1);
    body->addWidget(transparentScroll(rowsHolder, content), 1);
    column->addWidget(content);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    QPushButton* cancel = parts::button(QStringLiteral("Отмена"), false, this);
    QPushButton* trash = parts::button(QStringLiteral("В Корзину"), true, this);
    trash->setObjectName(QStringLiteral("trashButton"));
    QPushButton* permanent = colouredButton(QStringLiteral("Удалить безвозвратно"), kRed, this);
    permanent->setObjectName(QStringLiteral("permanentButton"));
    QPushButton* secure = colouredButton(QStringLiteral("Перезаписать и удалить"), accent::violet, this);
    secure->setObjectName(QStringLiteral("secureButton"));
    for (QPushButton* button : {cancel, trash, permanent, secure}) buttons->addWidget(button);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Each of the three removal buttons accepts the dialog with its own mode, so there is no
    // separate confirm button; only the cancel button rejects.
    connect(trash, &QPushButton::clicked, this, [this] { pick(DuplicateRemovalMode::trash); });
    connect(permanent, &QPushButton::clicked, this, [this] { pick(DuplicateRemovalMode::permanent); });
    connect(secure, &QPushButton::clicked, this, [this] { pick(DuplicateRemovalMode::secure); });
}

// The mode is stored before accept(), because accepting ends the dialog and whoever waits for that
// may read the mode at once. Cancelling never comes here and leaves mode_ as it was.
void DuplicateModeDialog::pick(DuplicateRemovalMode mode) {
    mode_ = mode;
    accept();
}

// --- Second confirmation ----------------------------------------------------

namespace {

// What cannot be undone for COUNT copies taking BYTES.
SentenceTemplate finalWarning(bool secure, qsizetype count, qint64 bytes) {
    // The two warnings differ in substance: overwriting comes with a note that physical erasure is
    // not guaranteed on some media, while plain removal warns that the Trash will not help. Each
    // is given in a plural and a singular form for COUNT to choose between.
    SentenceTemplate sentence =
        secure ? SentenceTemplate::counted(
                     QStringLiteral(
                         "{count} копий ({size}) будут трижды перезаписаны и удалены. На SSD, носителях "
                         "с copy-on-write и в облачных папках физическое стирание не гарантируется. "
                         "Оригиналы останутся."),
                     QStringLiteral("{count} копия ({size}) будет трижды перезаписана и удалена. На SSD, "
                                    "носителях с copy-on-write и в облачных папках физическое стирание не "
                                    "гарантируется. Оригиналы останутся."),
                     count)
               : SentenceTemplate::counted(
                     QStringLiteral("{count} копий ({size}) нельзя будет восстановить через "
                                    "Корзину. Оригиналы файлов останутся."),
                     QStringLiteral("{count} копию ({size}) нельзя будет восстановить через "
                                    "Корзину. Оригиналы файлов останутся."),
                     count);
    // counted() receives only the number of files, so the bytes that {size} stands for have to be
    // set separately.
    sentence.sizeBytes = bytes;
    return sentence;
}

}  // namespace

// Only secure is tested, and any other mode gets the wording of permanent removal, so a move to
// the Trash does not belong here. COUNT and BYTES serve the warning text alone.
DuplicateFinalConfirmation::DuplicateFinalConfirmation(DuplicateRemovalMode mode, qsizetype count,
                                                       qint64 bytes, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("duplicateFinal"));
    const bool secure = mode == DuplicateRemovalMode::secure;
    const QString title =
        secure ? QStringLiteral("Перезаписать и удалить файлы?") : QStringLiteral("Удалить безвозвратно?");
    parts::setTitle(this, title);
    // The plain column is used, not the headed one, because the headline shares its row with the
    // warning icon.
    QVBoxLayout* column = parts::column(this);
    auto* head = new QHBoxLayout();
    auto* warning = new MaterialIconView(QStringLiteral("warning"), 26, this);
    warning->setColour(accent::amber);
    head->addWidget(warning);
    head->addWidget(parts::headline(ComposedText(title), this), 1);
    column->addLayout(head);
    const ComposedText text(finalWarning(secure, count, bytes));
    AppText* shown = composedLabel(text, TextStyle{.fontSize = 13}, this);
    shown->setObjectName(QStringLiteral("finalText"));
    // Keeps the long warning from being squeezed into a narrow, tall block.
    shown->setMinimumWidth(460);
    column->addWidget(shown);
    QPushButton* cancel = parts::button(QStringLiteral("Отмена"), false, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The label repeats the chosen action instead of a bare yes, and it is red in both modes,
    // though the overwriting button of the previous step is violet.
    QPushButton* confirm = colouredButton(
        secure ? QStringLiteral("Перезаписать и удалить") : QStringLiteral("Удалить безвозвратно"), kRed,
        this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    // Neither button is connected in this constructor; the dialog relies on answerRow() to turn
    // them into its answers.
    column->addLayout(parts::answerRow(this, cancel, confirm));
}
