#include "ui/pages/storage/large_file_removal_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_text.h"
#include "ui/components/divider.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/notice_box.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/storage/storage_dialog_parts.h"

namespace parts = storage_dialog_parts;

namespace {

const QColor kAmber(0xFF, 0xB2, 0x3D);

QWidget* fileRow(const CleanupPlanItemResult& item, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 6, 4, 6);
    line->setSpacing(10);
    auto* icon = new MaterialIconView(QStringLiteral("insert_drive_file"), 18, row);
    icon->setOpacity(0.7);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    TextStyle nameStyle;
    nameStyle.fontSize = 13;
    auto* name = new AppText(displayFileName(item.path), nameStyle, row);
    name->setTranslate(false);
    name->setSingleLine();
    texts->addWidget(name);
    auto* path = new AppText(displayPath(item.path), muted(11), row);
    path->setTranslate(false);
    path->setSingleLine();
    texts->addWidget(path);
    line->addLayout(texts, 1);
    TextStyle sizeStyle;
    sizeStyle.fontSize = 12;
    line->addWidget(new AppText(ComposedText::size(item.sizeBytes, ByteStyle::Answer), sizeStyle, row));
    return row;
}

}  // namespace

LargeFileRemovalDialog::LargeFileRemovalDialog(const QList<CleanupPlanItemResult>& items,
                                               bool deletePermanently, bool cloudNotice, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("largeFileRemoval"));
    const QString title = deletePermanently ? QStringLiteral("Удалить выбранные файлы навсегда?")
                                            : QStringLiteral("Переместить выбранные файлы в Корзину?");
    parts::setTitle(this, title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);
    column->addWidget(parts::headline(ComposedText(title), this));

    auto* content = new QWidget(this);
    content->setFixedSize(kWidth, cloudNotice ? kHeightWithCloudNotice : kHeight);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    if (cloudNotice) {
        TextStyle noticeStyle;
        noticeStyle.fontSize = 12;
        auto* notice =
            new AppText(QStringLiteral("В выбранных файлах есть синхронизируемое облачное хранилище. "
                                       "Перемещение в Корзину может быть синхронизировано провайдером "
                                       "и удалить файл на других устройствах."),
                        noticeStyle, content);
        notice->setObjectName(QStringLiteral("cloudNotice"));
        body->addWidget(new NoticeBox(QStringLiteral("cloud_sync"), kAmber, notice, content));
    }
    qint64 bytes = 0;
    for (const CleanupPlanItemResult& item : items) bytes += item.sizeBytes;
    ComposedText summary(SentenceTemplate::counted(QStringLiteral("{count} файлов"),
                                                   QStringLiteral("{count} файл"), items.size()));
    summary.addValue(QStringLiteral(" · ")).addSize(bytes);
    TextStyle summaryStyle;
    summaryStyle.fontSize = 14;
    summaryStyle.weight = QFont::DemiBold;
    AppText* summaryText = parts::composedText(summary, summaryStyle, content);
    summaryText->setObjectName(QStringLiteral("removalSummary"));
    body->addWidget(summaryText);
    body->addWidget(new AppText(
        deletePermanently ? QStringLiteral("Файлы будут удалены без возможности восстановления.")
                          : QStringLiteral("Файлы останутся восстановимыми до очистки системной Корзины."),
        muted(12), content));
    body->addWidget(new Divider(content));
    auto* rowsHolder = new QWidget();
    rowsHolder->setObjectName(QStringLiteral("removalRows"));
    auto* rows = new QVBoxLayout(rowsHolder);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const CleanupPlanItemResult& item : items) rows->addWidget(fileRow(item, rowsHolder));
    rows->addStretch(1);
    body->addWidget(transparentScroll(rowsHolder, content), 1);
    column->addWidget(content);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    buttons->addStretch(1);
    QPushButton* cancel = parts::button(QStringLiteral("Отмена"), false, this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = parts::button(actionLabel(deletePermanently), true, this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

QString LargeFileRemovalDialog::actionLabel(bool deletePermanently) {
    return deletePermanently ? QStringLiteral("Удалить навсегда") : QStringLiteral("Переместить в Корзину");
}
