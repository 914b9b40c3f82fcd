/*
 * Builds the questions asked before an update and the list of what failed after one. Each
 * constructor fills a column from top to bottom and ends with the buttons, which are tied to
 * accept and reject, so the caller learns the answer from the dialog's result alone. What is shown
 * is turned into texts during construction; a dialog keeps no link to the plan, item or failures
 * it was made from and does not follow later changes.
 */
#include "ui/pages/applications/application_updater_dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/accent_colours.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"
#include "ui/components/transparent_scroll.h"
#include "ui/pages/applications/application_page_parts.h"
#include "ui/pages/storage/storage_dialog_parts.h"

namespace {

constexpr int kConfirmationWidth = 560;
constexpr int kResultWidth = 600;
constexpr int kResultListHeight = 320;
TextStyle bodyStyle() { return TextStyle{.fontSize = 13}; }

// The buttons at the right: the first rejects, the last (the main one) accepts.
// Each is named by its Russian text.
void addButtons(QDialog* dialog, QVBoxLayout* column, const QString& reject, const QString& accept) {
    // Takes the spare height, so the buttons stay at the bottom of a dialog taller than its
    // content.
    column->addStretch(1);
    auto* row = rowLayout(nullptr, 10);
    row->addStretch(1);
    // An empty REJECT leaves only the main button, as in the result dialog, where there is nothing
    // to refuse.
    if (!reject.isEmpty()) {
        QPushButton* cancel = storage_dialog_parts::button(reject, false, dialog);
        cancel->setObjectName(reject);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        row->addWidget(cancel);
    }
    QPushButton* main = storage_dialog_parts::button(accept, true, dialog);
    main->setObjectName(accept);
    QObject::connect(main, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(main);
    column->addLayout(row);
}

// The number is a value of its own after the label, so the label stays one fixed text to
// translate: "Доступно: " with 3 reads "Доступно: 3".
AppText* countLine(const QString& label, int count, QWidget* parent) {
    return storage_dialog_parts::composedText(ComposedText(label).addValue(QString::number(count)),
                                              bodyStyle(), parent);
}

QWidget* failureLine(const ApplicationUpdateFailure& failure, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = rowLayout(line, 8, {0, 2, 0, 2});
    auto* mark = new MaterialIconView(QStringLiteral("error_outline"), 18, line);
    mark->setColour(accent::red);
    // Keeps the mark beside the first line when the message takes several.
    row->addWidget(mark, 0, Qt::AlignTop);
    // The name and its colon go in as a value and the message as a text, so that the two are
    // handled apart. The stretch of 1 gives the text all the width the mark leaves.
    row->addWidget(storage_dialog_parts::composedText(
                       ComposedText().addValue(failure.name + QStringLiteral(": ")).add(failure.message),
                       bodyStyle(), line),
                   1);
    return line;
}

}  // namespace

// The dialog is returned without being shown. PARENT owns it; with a null parent it belongs to the
// caller.
UpdateConfirmationDialog* UpdateConfirmationDialog::forVerifiedUpdate(const UpdateCenterApplication& item,
                                                                      QWidget* parent) {
    // The text ends in a space because the sentence about closing, when there is one, follows on
    // directly.
    ComposedText note(QStringLiteral(
        "Пакет будет скачан только с официального источника, затем Kalvor проверит bundle ID, Team ID, "
        "подпись и новую версию. "));
    if (item.requiresAppClose)
        note.add(QStringLiteral("Приложение будет закрыто только после этого подтверждения."));
    return new UpdateConfirmationDialog(
        item.name, item.installedVersion + QStringLiteral(" → ") + item.latestVersion, note, parent);
}

// Differs from forVerifiedUpdate in the note, which has no sentence about closing the application,
// and in the field that holds the new version.
UpdateConfirmationDialog* UpdateConfirmationDialog::forCask(const ApplicationUpdate& update,
                                                            QWidget* parent) {
    const ComposedText note(QStringLiteral(
        "Обновление будет выполнено штатным Homebrew Cask. Kalvor передаст только перепроверенный "
        "идентификатор уже найденного пакета."));
    return new UpdateConfirmationDialog(
        update.name, update.installedVersion + QStringLiteral(" → ") + update.availableVersion, note, parent);
}

// Private, so that a confirmation is made through one of the two functions above, each with the
// note that fits its way of updating.
UpdateConfirmationDialog::UpdateConfirmationDialog(const QString& name, const QString& versions,
                                                   const ComposedText& note, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("updateConfirmation"));
    // For an application named Editor the title reads "Обновить Editor?". The space and the
    // question mark belong to the value, which leaves the verb as a text of its own.
    QVBoxLayout* column = applicationDialogColumn(
        this, kConfirmationWidth,
        ComposedText(QStringLiteral("Обновить")).addValue(QStringLiteral(" ") + name + QStringLiteral("?")));
    auto* versionLine = new AppText(versions, bodyStyle(), this);
    // Version numbers are shown as they are and not looked up as a text to translate.
    versionLine->setTranslate(false);
    column->addWidget(versionLine);
    column->addSpacing(6);
    column->addWidget(storage_dialog_parts::composedText(note, bodyStyle(), this));
    addButtons(this, column, QStringLiteral("Отмена"), QStringLiteral("Обновить"));
}

UpdateAllDialog::UpdateAllDialog(const UpdateAllPlan& plan, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("updateAllConfirmation"));
    QVBoxLayout* column =
        applicationDialogColumn(this, kConfirmationWidth,
                                ComposedText(QStringLiteral("Обновить всё ("))
                                    .addValue(QString::number(plan.count()) + QStringLiteral(")?")));
    // The first two numbers are the lengths of the plan's lists; the three after them are taken
    // from the plan as they stand.
    column->addWidget(countLine(QStringLiteral("Доступно: "), int(plan.directUpdates.size()), this));
    column->addWidget(countLine(QStringLiteral("Через Homebrew Cask: "), int(plan.caskUpdates.size()), this));
    column->addWidget(countLine(QStringLiteral("Может потребовать закрытия: "), plan.mayCloseCount, this));
    column->addWidget(countLine(QStringLiteral("Требует администратора: "), plan.administratorCount, this));
    column->addWidget(countLine(QStringLiteral("Через App Store: "), plan.appStoreCount, this));
    column->addSpacing(6);
    column->addWidget(
        new AppText(QStringLiteral("Приложения будут обновляться последовательно. Прямые пакеты "
                                   "проверяются перед заменой, а Cask — штатным Homebrew."),
                    bodyStyle(), this));
    // Accepting starts nothing here: the page sees the result and passes the session the same plan
    // these numbers came from.
    addButtons(this, column, QStringLiteral("Отмена"), QStringLiteral("Начать обновление"));
}

// The page opens this only when something failed. An empty list would still make a dialog, with a
// count of 0 and no lines.
UpdateAllResultDialog::UpdateAllResultDialog(const QList<ApplicationUpdateFailure>& failures, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("updateAllResult"));
    QVBoxLayout* column = applicationDialogColumn(
        this, kResultWidth, ComposedText(QStringLiteral("Обновления установлены не полностью")));
    column->addWidget(storage_dialog_parts::composedText(
        ComposedText(QStringLiteral("Не установлено: ")).addValue(QString::number(failures.size())),
        TextStyle{.fontSize = 13, .colour = accent::amber}, this));
    // Made without a parent, since transparentScroll takes it in below; the lines are its
    // children.
    auto* lines = new QWidget();
    auto* rows = new QVBoxLayout(lines);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const ApplicationUpdateFailure& failure : failures) rows->addWidget(failureLine(failure, lines));
    QScrollArea* scroll = transparentScroll(lines, this);
    // An upper limit, not a fixed height: many failures scroll inside the area instead of making
    // the dialog taller.
    scroll->setMaximumHeight(kResultListHeight);
    column->addWidget(scroll);
    addButtons(this, column, QString(), QStringLiteral("Готово"));
}
