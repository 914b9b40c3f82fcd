/*
 * Provides two small modal forms, one that puts together a new cleanup profile and one that asks
 * for the path of a file to import. Both are assembled from the same helpers: a fixed width and
 * translated title, a column, a labelled field and a row with cancel and confirm buttons.
 * Confirming checks the input first; if it is not usable the dialog simply stays open. The result
 * is stored before accept() is called, so it is ready when the dialog reports success, and it
 * stays unset after a cancel.
 */
#include "ui/pages/settings/profile_dialogs.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "domain/cleanup/maintenance_profile_service.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kWidth = 440;

QPushButton* translatedButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setMinimumHeight(34);
    // The source phrase is captured by value and translated afresh at each run, never from the
    // text currently shown, which may already be in another language.
    bindTranslation(button, [button, text] { button->setText(AppLocaleScope::translate(button, text)); });
    return button;
}

void titleDialog(QDialog* dialog, const QString& title) {
    dialog->setFixedWidth(kWidth);
    bindTranslation(dialog,
                    [dialog, title] { dialog->setWindowTitle(AppLocaleScope::translate(dialog, title)); });
}

QVBoxLayout* dialogColumn(QDialog* dialog, const QString& title) {
    auto* column = columnLayout(dialog, 10, {22, 20, 22, 18});
    column->addWidget(new AppText(title, semibold(17), dialog));
    return column;
}

QHBoxLayout* buttonRow(QPushButton* cancel, QPushButton* confirm) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(confirm);
    // In a dialog the default button is also triggered by Enter, so pressing Enter in the text
    // field confirms the form.
    confirm->setDefault(true);
    return row;
}

// A text field whose label is translated; it takes the input focus.
QLineEdit* labelledField(const QString& label, QVBoxLayout* column, QDialog* dialog) {
    column->addWidget(new AppText(label, muted(12), dialog));
    auto* field = new QLineEdit(dialog);
    field->setMinimumHeight(32);
    column->addWidget(field);
    field->setFocus();
    return field;
}

}  // namespace

NewProfileDialog::NewProfileDialog(WallClock clock, QWidget* parent)
    : QDialog(parent), clock_(std::move(clock)) {
    titleDialog(this, QStringLiteral("Новый профиль очистки"));
    QVBoxLayout* column = dialogColumn(this, QStringLiteral("Новый профиль очистки"));
    title_ = labelledField(QStringLiteral("Название профиля"), column, this);
    column->addSpacing(4);
    column->addWidget(new AppText(QStringLiteral("Категории"), semibold(13), this));
    // Compared with the categories' internal names, not their labels, so the initial choice does
    // not depend on the language. Categories not named here start unchecked.
    static const std::set<QString> checkedAtFirst{"system-cache", "browser-cache", "logs"};
    for (const MaintenanceCategory& category : maintenanceCategories()) {
        auto* box = new QCheckBox(this);
        box->setChecked(checkedAtFirst.contains(category.name));
        // The label is copied into the lambda because the binding runs again after the loop has
        // ended.
        bindTranslation(
            box, [box, label = category.label] { box->setText(AppLocaleScope::translate(box, label)); });
        column->addWidget(box);
        // The name is kept next to its box, as the box itself knows only the translated label;
        // save() and categoryBox() work from these pairs.
        categories_.append({category.name, box});
    }
    column->addSpacing(6);
    cancel_ = translatedButton(QStringLiteral("Отмена"), this);
    save_ = translatedButton(QStringLiteral("Сохранить профиль"), this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &NewProfileDialog::save);
    column->addLayout(buttonRow(cancel_, save_));
    title_->setFocus();
}

// Looks the box up by the category's internal name; an unknown name gives null, so callers must
// check.
QCheckBox* NewProfileDialog::categoryBox(const QString& category) const {
    for (const auto& [name, box] : categories_) {
        if (name == category) return box;
    }
    return nullptr;
}

// Collects the title and the checked names, creates the profile and closes the dialog. Each early
// return leaves the dialog open with the input untouched.
void NewProfileDialog::save() {
    const QString title = title_->text().trimmed();
    std::set<QString> checked;
    for (const auto& [name, box] : categories_) {
        if (box->isChecked()) checked.insert(name);
    }
    if (title.isEmpty() || checked.empty()) return;
    // The profile's id is taken from the clock in microseconds since its epoch: a time of 1.5
    // seconds gives "custom-1500000". Two profiles get different ids as long as the clock reads a
    // different microsecond for each, which a fixed clock in a test does not do.
    const auto microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(clock_().time_since_epoch()).count();
    try {
        // If creation throws, the assignment does not happen and accept() is not reached, so
        // profile_ is still empty.
        profile_ = MaintenanceProfileService::createCustom(
            checked, QStringLiteral("custom-%1").arg(microseconds), title);
    } catch (const MaintenanceProfileFormatError&) {
        // What the editor offers always validates; an invalid profile is not saved.
        return;
    }
    accept();
}

ImportProfilesDialog::ImportProfilesDialog(QWidget* parent) : QDialog(parent) {
    titleDialog(this, QStringLiteral("Импорт профилей"));
    QVBoxLayout* column = dialogColumn(this, QStringLiteral("Импорт профилей"));
    path_ = labelledField(QStringLiteral("Путь к JSON-файлу"), column, this);
    column->addSpacing(6);
    cancel_ = translatedButton(QStringLiteral("Отмена"), this);
    import_ = translatedButton(QStringLiteral("Импортировать"), this);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(import_, &QPushButton::clicked, this, [this] {
        // Surrounding spaces are dropped, so "  /a.json " becomes "/a.json" and a field of spaces
        // counts as empty. The file is not opened or checked here; that is left to the caller.
        const QString path = path_->text().trimmed();
        if (path.isEmpty()) return;
        chosen_ = path;
        accept();
    });
    column->addLayout(buttonRow(cancel_, import_));
    path_->setFocus();
}
