/*
 * Builds a stack with a placeholder at index 0 and a scrolled column of file details at index 1.
 * All widgets are created once in the constructor; showItem then only picks the page and replaces
 * texts. Labelled rows come from addRow, whose returned value label is kept for rows that change
 * with the file and dropped for rows with a fixed text.
 */
#include "ui/pages/storage/large_file_detail_pane.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "l10n/display_labels.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text_label.h"
#include "ui/components/empty_state.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/storage/large_file_texts.h"

namespace {

const TextStyle kValueStyle{.fontSize = 12};

}  // namespace

LargeFileDetailPane::LargeFileDetailPane(QWidget* parent)
    : QWidget(parent), stack_(new QStackedWidget(this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(stack_);
    // Must be added before the details: showItem addresses the two pages by index, 0 for this
    // placeholder and 1 for the file.
    stack_->addWidget(new EmptyState(QStringLiteral("touch_app"), QStringLiteral("Выберите файл")));

    auto* details = new QWidget();
    QVBoxLayout* column = columnLayout(details, 8, {0, 0, 4, 0});
    auto* icon = new MaterialIconView(QStringLiteral("insert_drive_file"), 44, details);
    icon->setOpacity(0.8);
    column->addWidget(icon, 0, Qt::AlignLeft);
    name_ = new AppText(QString(), semibold(15), details);
    name_->setObjectName(QStringLiteral("detailName"));
    // A file name is data, not interface text, so it must not be looked up as a translation; the
    // same holds for the path below.
    name_->setTranslate(false);
    name_->setMaxLines(2);
    name_->setOverflow(AppText::Overflow::Ellipsis);
    column->addWidget(name_);
    size_ = addRow(QStringLiteral("Размер"), column);
    modified_ = addRow(QStringLiteral("Изменён"), column);
    added_ = addRow(QStringLiteral("Добавлен"), column);
    // Category and risk read the same for every file shown here, so their labels are filled once
    // and not stored.
    addRow(QStringLiteral("Категория"), column)->setText(QStringLiteral("Крупный файл"));
    addRow(QStringLiteral("Риск"), column)->setText(QStringLiteral("Средний"));
    // Made without a parent; adding it to the row's layout in addRow gives it one.
    volume_ = new ComposedTextLabel(kValueStyle);
    addRow(QStringLiteral("Том"), column, nullptr, volume_);
    // Keeps the whole row rather than its value, so that showItem can hide caption and value
    // together.
    addRow(QStringLiteral("Хранилище"), column, &storageRow_)
        ->setText(QStringLiteral("Синхронизируемое облако"));
    column->addWidget(new AppText(QStringLiteral("Путь"), muted(11), details));
    path_ = new AppText(QString(), kValueStyle, details);
    path_->setObjectName(QStringLiteral("detailPath"));
    path_->setTranslate(false);
    path_->setMaxLines(4);
    path_->setOverflow(AppText::Overflow::Ellipsis);
    column->addWidget(path_);
    notice_ = new AppText(QString(), muted(11), details);
    notice_->setObjectName(QStringLiteral("detailNotice"));
    column->addWidget(notice_);
    column->addStretch(1);
    stack_->addWidget(transparentScroll(details));
}

// Appends one caption and value line to COLUMN and returns the value label for the caller to fill.
// COLUMN must already be installed on a widget, because the row takes its parent from there. A
// VALUE passed in keeps its own text style, but alignment, single line and object name are set on
// it too.
AppText* LargeFileDetailPane::addRow(const QString& label, QVBoxLayout* column, QWidget** row, AppText* value) {
    auto* holder = new QWidget(column->parentWidget());
    QHBoxLayout* line = rowLayout(holder, 8);
    auto* caption = new AppText(label, muted(12), holder);
    caption->setSingleLine();
    line->addWidget(caption);
    if (!value) value = new AppText(QString(), kValueStyle, holder);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setSingleLine();
    // Built from the caption as passed in, for example "detailValue:Размер", so renaming a caption
    // also renames the object.
    value->setObjectName(QStringLiteral("detailValue:") + label);
    line->addWidget(value, 1);
    column->addWidget(holder);
    if (row) *row = holder;
    return value;
}

void LargeFileDetailPane::showItem(const std::optional<CleanupPlanItemResult>& item,
                                   std::optional<LargeFileStatusTimes> times, bool inCloudStorage) {
    // The details keep the previous file's texts while the placeholder is shown; the next item
    // overwrites them before they can be seen.
    if (!item) {
        stack_->setCurrentIndex(0);
        return;
    }
    stack_->setCurrentIndex(1);
    name_->setText(displayFileName(item->path));
    size_->setText(ComposedText::size(item->sizeBytes, ByteStyle::Answer));
    // Without TIMES both date rows stay in place and fileDate receives nullopt, so it chooses the
    // text for an unknown date.
    modified_->setText(large_file_texts::fileDate(times ? std::optional(times->modifiedMs) : std::nullopt));
    added_->setText(large_file_texts::fileDate(times ? std::optional(times->changedMs) : std::nullopt));
    volume_->setComposed(large_file_texts::volumeLabel(item->path));
    storageRow_->setVisible(inCloudStorage);
    path_->setText(displayPath(item->path));
    notice_->setText(inCloudStorage
                         ? QStringLiteral("Это синхронизируемый облачный файл. Удаление или перемещение в "
                                          "Корзину может удалиться и на других устройствах. Kalvor не выдаёт "
                                          "это действие за освобождение только локальной копии.")
                         : QStringLiteral("Просмотрите путь. Пользовательские файлы удаляются только после "
                                          "явного подтверждения."));
}
