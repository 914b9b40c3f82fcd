/*
 * Keeps a set of chosen storage ids in step with a column of tick boxes and a button that tells
 * what accepting will do. User ticks, the two bulk buttons and outside calls all change choice_
 * first and then call render(), which writes the set back to the boxes and the button's label. The
 * set is thus the one source of truth, and the caller reads it once the dialog is accepted. boxes_
 * is filled in the order of storages_, so one index serves both lists.
 */
#include "ui/pages/storage/connected_storage_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/tick_box.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/value_line.h"
#include "ui/pages/storage/large_file_texts.h"
#include "ui/pages/storage/storage_dialog_parts.h"

namespace parts = storage_dialog_parts;

namespace {

constexpr int kChooserWidth = 650;
constexpr int kRowHeight = 105;
constexpr int kFrameHeight = 88;
constexpr int kMaximumHeight = 460;

// BOX arrives without a parent and gets its owner from the row's layout; the caller keeps the
// pointer so that render() can set it later.
QWidget* storageRow(const ConnectedStorageItem& storage, TickBox* box, QWidget* parent) {
    auto* row = new QWidget(parent);
    QHBoxLayout* layout = rowLayout(row, 12, {4, 10, 4, 10});
    layout->addWidget(box, 0, Qt::AlignTop);
    auto* icon = new MaterialIconView(
        storage.cloudSynchronized ? QStringLiteral("cloud_sync") : QStringLiteral("folder_shared"), 22, row);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    texts->addWidget(valueLine(storage.name, semibold(14), row));
    AppText* details = composedLabel(large_file_texts::storageDetails(storage), muted(11), row);
    details->setMaxLines(5);
    texts->addWidget(details);
    layout->addLayout(texts, 1);
    return row;
}

}  // namespace

ConnectedStorageDialog::ConnectedStorageDialog(const QList<ConnectedStorageItem>& storages,
                                               QSet<QString> chosen, QWidget* parent)
    : QDialog(parent), storages_(storages), choice_(std::move(chosen)) {
    setObjectName(QStringLiteral("connectedStorageDialog"));
    parts::setTitle(this, QStringLiteral("Подключённые хранилища"));
    QVBoxLayout* column = parts::headedColumn(this, ComposedText(QStringLiteral("Подключённые хранилища")));

    auto* content = new QWidget(this);
    content->setFixedSize(kChooserWidth, contentHeight(storages.size()));
    QVBoxLayout* body = columnLayout(content, 8);
    body->addWidget(new AppText(QStringLiteral("Kalvor показывает только уже подключённые тома. Он не "
                                               "подключается к сети и не запрашивает учётные данные."),
                                muted(12), content));
    auto* rowsHolder = new QWidget();
    QVBoxLayout* rows = columnLayout(rowsHolder, 0);
    for (const ConnectedStorageItem& storage : storages_) {
        // boxes_ is still empty for the first storage, so dividers fall between rows and none
        // stands above the first.
        if (!boxes_.isEmpty()) rows->addWidget(new Divider(rowsHolder));
        auto* box = new TickBox();
        box->setObjectName(QStringLiteral("storageBox:") + storage.id);
        // The handler outlives the loop, so it holds its own copy of the id.
        connect(box, &TickBox::toggledByUser, this,
                [this, id = storage.id](bool ticked) { setChosen(id, ticked); });
        boxes_.append(box);
        rows->addWidget(storageRow(storage, box, rowsHolder));
    }
    // Takes up the spare height, so that a few rows stay at the top instead of spreading out.
    rows->addStretch(1);
    body->addWidget(transparentScroll(rowsHolder, content), 1);
    column->addWidget(content);

    QPushButton* none = parts::button(QStringLiteral("Снять выбор"), false, this);
    QPushButton* all = parts::button(QStringLiteral("Выбрать все"), false, this);
    QPushButton* cancel = parts::button(QStringLiteral("Отмена"), false, this);
    confirm_ = new QPushButton(this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setMinimumHeight(34);
    confirm_->setDefault(true);
    QHBoxLayout* buttons = parts::answerRow(this, cancel, confirm_);
    buttons->setSpacing(10);
    // Inserted at 0 and 1, the bulk buttons stand before whatever the answer row already holds.
    buttons->insertWidget(0, none);
    buttons->insertWidget(1, all);
    column->addLayout(buttons);
    connect(none, &QPushButton::clicked, this, &ConnectedStorageDialog::chooseNone);
    connect(all, &QPushButton::clicked, this, &ConnectedStorageDialog::chooseAll);
    // The label depends on the size of the choice, so a fixed string would not do: the binding
    // gets render() itself, which composes the text again.
    bindTranslation(confirm_, [this] { render(); });
    render();
}

// Grows by one row per storage up to the cap: one gives 105 + 88 = 193, three give 403, and four
// would need 508 but get 460, after which the rows scroll. The cap is applied before narrowing to
// int.
int ConnectedStorageDialog::contentHeight(qsizetype storageCount) {
    return int(std::min<qsizetype>(kMaximumHeight, kRowHeight * storageCount + kFrameHeight));
}

// Inserting an id that is already chosen, or removing an absent one, leaves the set as it was, so
// repeated calls do no harm.
void ConnectedStorageDialog::setChosen(const QString& id, bool chosen) {
    if (chosen) {
        choice_.insert(id);
    } else {
        choice_.remove(id);
    }
    render();
}

void ConnectedStorageDialog::chooseAll() {
    for (const ConnectedStorageItem& storage : storages_) choice_.insert(storage.id);
    render();
}

void ConnectedStorageDialog::chooseNone() {
    choice_.clear();
    render();
}

void ConnectedStorageDialog::render() {
    for (qsizetype index = 0; index < boxes_.size(); ++index) {
        boxes_.at(index)->setCheckState(choice_.contains(storages_.at(index).id) ? Qt::Checked
                                                                                 : Qt::Unchecked);
    }
    ComposedText label;
    // An empty choice is a valid answer: the button stays enabled and offers a local search. With
    // two ids the label reads "Сканировать (2)".
    if (choice_.isEmpty()) {
        label.add(QStringLiteral("Искать локально"));
    } else {
        label.add(QStringLiteral("Сканировать ("))
            .addValue(QString::number(choice_.size()))
            .addValue(QStringLiteral(")"));
    }
    confirm_->setText(label.shownIn(confirm_));
}
