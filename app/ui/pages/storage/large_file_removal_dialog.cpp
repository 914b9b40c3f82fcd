/*
 * Builds a modal question's whole content in its constructor: heading, optional cloud notice,
 * total, consequence, scrolled file list and the two answers. The two flags only choose texts, the
 * notice and the height; nothing is removed here, and the caller acts on the dialog's result. Rows
 * are made by fileRow, and the shared pieces come from storage_dialog_parts.
 */
#include "ui/pages/storage/large_file_removal_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/notice_box.h"
#include "ui/components/transparent_scroll.h"
#include "ui/components/value_line.h"
#include "ui/pages/storage/storage_dialog_parts.h"

namespace parts = storage_dialog_parts;

namespace {

constexpr int kRemovalDialogWidth = 600;
constexpr int kRemovalDialogHeight = 380;
// 58 more than the plain height, which gives the notice its room without taking it from the file
// list.
constexpr int kRemovalDialogHeightWithCloudNotice = 438;

// One file of the list: icon, name above path, and size at the right. The texts take the stretch,
// so the sizes line up along the right edge.
QWidget* fileRow(const CleanupPlanItemResult& item, QWidget* parent) {
    auto* row = new QWidget(parent);
    QHBoxLayout* line = rowLayout(row, 10, {4, 6, 4, 6});
    auto* icon = new MaterialIconView(QStringLiteral("insert_drive_file"), 18, row);
    icon->setOpacity(0.7);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(valueLine(displayFileName(item.path), TextStyle{.fontSize = 13}, row));
    texts->addWidget(valueLine(displayPath(item.path), muted(11), row));
    line->addLayout(texts, 1);
    line->addWidget(
        new AppText(ComposedText::size(item.sizeBytes, ByteStyle::Answer), TextStyle{.fontSize = 12}, row));
    return row;
}

}  // namespace

// ITEMS is read only during construction, so the dialog does not follow later changes to the
// selection. The caller decides whether CLOUDNOTICE applies; the paths are not examined for it
// here.
LargeFileRemovalDialog::LargeFileRemovalDialog(const QList<CleanupPlanItemResult>& items,
                                               bool deletePermanently, bool cloudNotice, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("largeFileRemoval"));
    const QString title = deletePermanently ? QStringLiteral("Удалить выбранные файлы навсегда?")
                                            : QStringLiteral("Переместить выбранные файлы в Корзину?");
    // The same title goes to the window and to the heading, so both name the same action.
    parts::setTitle(this, title);
    QVBoxLayout* column = parts::headedColumn(this, ComposedText(title));

    auto* content = new QWidget(this);
    // A fixed size keeps the dialog from growing with the number of files; a long list scrolls
    // instead.
    content->setFixedSize(kRemovalDialogWidth,
                          cloudNotice ? kRemovalDialogHeightWithCloudNotice : kRemovalDialogHeight);
    QVBoxLayout* body = columnLayout(content, 10);
    if (cloudNotice) {
        auto* notice =
            new AppText(QStringLiteral("В выбранных файлах есть синхронизируемое облачное хранилище. "
                                       "Перемещение в Корзину может быть синхронизировано провайдером "
                                       "и удалить файл на других устройствах."),
                        TextStyle{.fontSize = 12}, content);
        notice->setObjectName(QStringLiteral("cloudNotice"));
        body->addWidget(new NoticeBox(QStringLiteral("cloud_sync"), accent::amber, notice, content));
    }
    qint64 bytes = 0;
    // Summed in 64 bits, since a few large files already exceed what 32 bits can hold. No items
    // give 0.
    for (const CleanupPlanItemResult& item : items) bytes += item.sizeBytes;
    // The two templates let the count choose its word form in Russian, such as "1 файл" against "5
    // файлов".
    AppText* summaryText = parts::summary(
        SentenceTemplate::counted(QStringLiteral("{count} файлов"), QStringLiteral("{count} файл"), items.size()),
        bytes, content);
    summaryText->setObjectName(QStringLiteral("removalSummary"));
    body->addWidget(summaryText);
    body->addWidget(new AppText(
        deletePermanently ? QStringLiteral("Файлы будут удалены без возможности восстановления.")
                          : QStringLiteral("Файлы останутся восстановимыми до очистки системной Корзины."),
        muted(12), content));
    body->addWidget(new Divider(content));
    auto* rowsHolder = new QWidget();
    rowsHolder->setObjectName(QStringLiteral("removalRows"));
    QVBoxLayout* rows = columnLayout(rowsHolder, 0);
    for (const CleanupPlanItemResult& item : items) rows->addWidget(fileRow(item, rowsHolder));
    // Takes up spare height, so that a few rows stay packed at the top instead of spreading out.
    rows->addStretch(1);
    // The only stretched part of the body, so the list gets whatever height the notice and texts
    // leave over.
    body->addWidget(transparentScroll(rowsHolder, content), 1);
    column->addWidget(content);

    QPushButton* cancel = parts::button(QStringLiteral("Отмена"), false, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Labelled by actionLabel from the same flag as the title and the consequence text, so the
    // button cannot name a different action.
    QPushButton* confirm = parts::button(actionLabel(deletePermanently), true, this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    QHBoxLayout* buttons = parts::answerRow(this, cancel, confirm);
    buttons->setSpacing(10);
    column->addLayout(buttons);
}

// Static, so the wording of the action can be had without building a dialog.
QString LargeFileRemovalDialog::actionLabel(bool deletePermanently) {
    return deletePermanently ? QStringLiteral("Удалить навсегда") : QStringLiteral("Переместить в Корзину");
}
