/*
 * Builds a fixed-width question from source texts and lets a coroutine wait for the answer. A
 * click stores the button's source text in choice_ and accepts the dialog; askChoice runs the
 * dialog and reads choice_ after it has closed.
 */
#include "ui/components/choice_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kWidth = 440;

}  // namespace

ChoiceDialog::ChoiceDialog(const QString& title, const QString& text, const QStringList& buttons,
                           QWidget* parent)
    : QDialog(parent) {
    setFixedWidth(kWidth);
    bindTranslation(this, [this, title] { setWindowTitle(AppLocaleScope::translate(this, title)); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);
    column->addWidget(new AppText(title, semibold(17), this));
    column->addWidget(new AppText(text, TextStyle{.fontSize = 13, .opacity = 0.8}, this));
    column->addSpacing(6);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    for (const QString& source : buttons) {
        auto* button = new QPushButton(this);
        button->setMinimumHeight(34);
        bindTranslation(button,
                        [button, source] { button->setText(AppLocaleScope::translate(button, source)); });
        // The answer is the source text, not the shown one, so a caller can compare it in any
        // interface language. It is stored before accept(), which ends the wait in askChoice.
        connect(button, &QPushButton::clicked, this, [this, source] {
            choice_ = source;
            accept();
        });
        row->addWidget(button);
        buttons_.append({source, button});
    }
    // An empty list has no last element to ask for. When the dialog goes through runWindowModal, a
    // button reading "Отмена" in the dialog's language takes the default over from this one.
    if (!buttons_.isEmpty()) buttons_.last().second->setDefault(true);
    column->addLayout(row);
}

QPushButton* ChoiceDialog::button(const QString& sourceText) const {
    // With duplicate source texts the first button added is found.
    for (const auto& [source, button] : buttons_) {
        if (source == sourceText) return button;
    }
    return nullptr;
}

QCoro::Task<std::optional<QString>> askChoice(QWidget* parent, const QString& title, const QString& text,
                                              const QStringList& buttons) {
    auto* dialog = new ChoiceDialog(title, text, buttons, parent);
    // The accepted or rejected result is dropped, because choice_ alone tells which button was
    // clicked, if one was.
    co_await runWindowModal(dialog);
    // The dialog is deleted later, so its answer is still there.
    co_return dialog->choice();
}
