/*
 * Builds the question put to the user before backups are moved: the count in the title and
 * heading, the total size, a short list of names and two buttons. Everything is computed once in
 * the constructor from the given candidates, and the dialog moves nothing itself; its owner reads
 * the result and acts on it.
 */
#include "ui/pages/storage/backup_move_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/display_labels.h"
#include "l10n/format_bytes.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icons.h"
#include "ui/components/translation_binding.h"
#include "ui/components/value_line.h"
#include "ui/pages/storage/storage_dialog_parts.h"

namespace {

constexpr int kMoveDialogWidth = 560;

}  // namespace

namespace parts = storage_dialog_parts;

BackupMoveDialog::BackupMoveDialog(const QList<BackupCandidate>& candidates, QWidget* parent)
    : QDialog(parent) {
    setFixedWidth(kMoveDialogWidth);
    const QString count = QString::number(candidates.size());
    const ComposedText title =
        ComposedText(QStringLiteral("Переместить в корзину (")).addValue(count).add(QStringLiteral(")?"));
    // The title is captured by value because the binding outlives the constructor's local
    // variable.
    bindTranslation(this, [this, title] { setWindowTitle(title.shownIn(this)); });

    QVBoxLayout* column = columnLayout(this, 10, {22, 20, 22, 18});
    column->addWidget(composedLabel(title, semibold(17), this));
    column->addWidget(
        new AppText(QStringLiteral("Файлы не удаляются безвозвратно: Kalvor передаст их системной "
                                   "корзине. Проверьте, что это действительно ненужные копии."),
                    TextStyle{.fontSize = 13, .opacity = 0.8}, this));
    qint64 total = 0;
    for (const BackupCandidate& candidate : candidates) total += candidate.sizeBytes;
    column->addWidget(composedLabel(
        ComposedText(QStringLiteral("Будет освобождено до ")).addSize(total).add(QStringLiteral(".")),
        semibold(13), this));
    // mid() returns what there is when fewer than kListedNames candidates are given, so a short
    // list needs no check of its own.
    for (const BackupCandidate& candidate : candidates.mid(0, kListedNames)) {
        listedNames_.append(displayFileName(displayPath(candidate.path)));
        column->addWidget(valueLine(listedNames_.last(), TextStyle{.fontSize = 12}, this));
    }
    // With 8 candidates, 5 are named and this line says "И ещё 3"; with exactly 5 there is no such
    // line.
    if (candidates.size() > kListedNames) {
        column->addWidget(composedLabel(ComposedText(QStringLiteral("И ещё "))
                                            .addValue(QString::number(candidates.size() - kListedNames)),
                                        muted(12), this));
    }
    column->addSpacing(8);
    QPushButton* cancel = parts::button(QStringLiteral("Отмена"), false, this);
    moveButton_ = parts::button(QStringLiteral("В корзину"), true, this);
    bindTranslation(moveButton_, [button = moveButton_] {
        button->setIcon(MaterialIcons::icon(QStringLiteral("delete"), AppTheme::of(button).text, 18));
    });
    // The constructor connects neither button to an answer itself; both are handed to answerRow()
    // together with the dialog.
    column->addLayout(parts::answerRow(this, cancel, moveButton_));
}
