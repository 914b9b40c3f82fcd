#include "ui/pages/storage/backup_move_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"

namespace {

TextStyle backupDialogStyle(qreal size, bool semibold) {
    TextStyle style;
    style.fontSize = size;
    if (semibold) style.weight = QFont::DemiBold;
    return style;
}

QPushButton* backupDialogButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setMinimumHeight(34);
    bindTranslation(button, [button, text] { button->setText(AppLocaleScope::translate(button, text)); });
    return button;
}

}  // namespace

BackupMoveDialog::BackupMoveDialog(const QList<BackupCandidate>& candidates, QWidget* parent)
    : QDialog(parent) {
    setFixedWidth(kWidth);
    const QString count = QString::number(candidates.size());
    const ComposedText title =
        ComposedText(QStringLiteral("Переместить в корзину (")).addValue(count).add(QStringLiteral(")?"));
    bindTranslation(this, [this, title] { setWindowTitle(title.shownIn(this)); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    column->addWidget(composedLabel(title, backupDialogStyle(17, true), this));
    TextStyle body = backupDialogStyle(13, false);
    body.opacity = 0.8;
    column->addWidget(
        new AppText(QStringLiteral("Файлы не удаляются безвозвратно: Kalvor передаст их системной "
                                   "корзине. Проверьте, что это действительно ненужные копии."),
                    body, this));
    qint64 total = 0;
    for (const BackupCandidate& candidate : candidates) total += candidate.sizeBytes;
    column->addWidget(composedLabel(
        ComposedText(QStringLiteral("Будет освобождено до ")).addSize(total).add(QStringLiteral(".")),
        backupDialogStyle(13, true), this));
    for (const BackupCandidate& candidate : candidates.mid(0, kListedNames)) {
        listedNames_.append(displayFileName(displayPath(candidate.path)));
        auto* name = new AppText(listedNames_.last(), backupDialogStyle(12, false), this);
        name->setTranslate(false);
        name->setSingleLine();
        name->setOverflow(AppText::Overflow::Ellipsis);
        column->addWidget(name);
    }
    if (candidates.size() > kListedNames) {
        column->addWidget(composedLabel(ComposedText(QStringLiteral("И ещё "))
                                            .addValue(QString::number(candidates.size() - kListedNames)),
                                        muted(12), this));
    }
    column->addSpacing(8);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = backupDialogButton(QStringLiteral("Отмена"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    moveButton_ = backupDialogButton(QStringLiteral("В корзину"), this);
    moveButton_->setDefault(true);
    bindTranslation(moveButton_, [button = moveButton_] {
        button->setIcon(MaterialIcons::icon(QStringLiteral("delete"), AppTheme::of(button).text, 18));
    });
    connect(moveButton_, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(moveButton_);
    column->addLayout(row);
}
