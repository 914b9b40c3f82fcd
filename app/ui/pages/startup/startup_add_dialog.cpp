/*
 * Builds a small dialog around one path field and fills that field from a file chooser. pickFile
 * first awaits the picker it was given; if that reports that no chooser is available, it shows a
 * QFileDialog through the presenter instead. A chosen path replaces the field's text, a failure
 * goes to a message bar, and a cancelled choice changes nothing. The dialog can be closed and
 * destroyed during either wait, so pickFile checks for that before touching its members.
 */
#include "ui/pages/startup/startup_add_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "bridge/coded_error.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/message_bar.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kDialogWidth = 520;

}  // namespace

StartupAddDialog::StartupAddDialog(Picker picker, DialogPresenter presenter, QWidget* parent)
    : QDialog(parent),
      picker_(std::move(picker)),
      presenter_(std::move(presenter)),
      field_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("startupAddDialog"));
    setFixedWidth(kDialogWidth);
    auto* column = columnLayout(this, 12, {24, 22, 24, 18});
    column->addWidget(new AppText(QStringLiteral("Добавить в автозагрузку"), semibold(18), this));
    column->addWidget(
        new AppText(QStringLiteral("Укажите полный путь к программе или файлу. При входе в систему "
                                   "он будет открыт штатным механизмом ОС."),
                    TextStyle{}, this));
    column->addWidget(new AppText(QStringLiteral("Путь к программе или файлу"), muted(12), this));
    auto* fieldRow = rowLayout(nullptr, 8);
    field_->setObjectName(QStringLiteral("startupPathField"));
    field_->setPlaceholderText(QStringLiteral("C:\\Program Files\\Example\\Example.exe"));
    fieldRow->addWidget(field_, 1);
    auto* pick = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("folder_open"),
                                  QStringLiteral("Выбрать файл"), this);
    pick->setObjectName(QStringLiteral("pickFileButton"));
    connect(pick, &QAbstractButton::clicked, this, [this] { pickFile(); });
    fieldRow->addWidget(pick);
    column->addLayout(fieldRow);
    column->addWidget(new AppText(QStringLiteral("Команды, параметры и папки не принимаются — это защищает "
                                                 "автозагрузку от случайного запуска лишнего."),
                                  muted(12), this));
    // Enter in the field accepts just as the add button does.
    connect(field_, &QLineEdit::returnPressed, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(this);
    cancel->setFlat(true);
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Enter could
    // trigger the cancel button.
    cancel->setAutoDefault(false);
    bindTranslation(
        cancel, [cancel] { cancel->setText(AppLocaleScope::translate(cancel, QStringLiteral("Отмена"))); });
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* add =
        new ActionButton(ActionButton::Kind::Filled, QStringLiteral("add"), QStringLiteral("Добавить"), this);
    add->setObjectName(QStringLiteral("addButton"));
    connect(add, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(add);
    column->addLayout(buttons);
    field_->setFocus();
}

// The text exactly as it stands in the field, possibly empty. accept does not check it, and it is
// still there after a cancel, so callers need the dialog's result as well.
QString StartupAddDialog::path() const { return field_->text(); }

QCoro::Task<> StartupAddDialog::pickFile() {
    const QPointer<StartupAddDialog> alive(this);
    std::optional<QString> chosen;
    std::optional<QString> failure;
    // A catch block may not contain co_await, so the handler just records what happened and the
    // fallback dialog runs after it.
    bool chooserUnavailable = false;
    try {
        QCoro::Task<std::optional<QString>> picking = picker_();
        chosen = co_await std::move(picking);
    } catch (const CodedError& error) {
        // This one code leads to the fallback. With any other code the flag stays false and the
        // message is shown to the user.
        chooserUnavailable = error.code() == QLatin1String("startup_picker_unavailable");
        failure = error.message();
    }
    if (!alive) co_return;
    if (chooserUnavailable) {
        QCoro::Task<std::optional<QString>> picking = pickWithFileDialog();
        chosen = co_await std::move(picking);
        if (!alive) co_return;
        // The fallback has taken the picker's place, so its error must not be shown, even if the
        // user then cancels.
        failure.reset();
    }
    if (failure) {
        MessageBar::show(this, ComposedText(*failure), MessageBar::Kind::Failure);
    } else if (chosen) {
        field_->setText(*chosen);
    }
}

QCoro::Task<std::optional<QString>> StartupAddDialog::pickWithFileDialog() {
    auto* dialog = new QFileDialog(
        this,
        AppLocaleScope::translate(this, QStringLiteral("Выберите программу или файл для автозагрузки")));
    dialog->setObjectName(QStringLiteral("startupFileDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDirectory(QDir::homePath());
    // Shared between the signal handler and this coroutine, so the value outlives the file dialog
    // whichever of them ends first. It stays empty when no file is selected, which is how a cancel
    // is reported.
    auto chosen = std::make_shared<std::optional<QString>>();
    connect(dialog, &QFileDialog::fileSelected, dialog, [chosen](const QString& path) { *chosen = path; });
    QCoro::Task<int> showing = presenter_(dialog);
    co_await std::move(showing);
    // Reads the shared value and no member, as this dialog may be gone by now; pickFile makes its
    // own check afterwards.
    co_return *chosen;
}
