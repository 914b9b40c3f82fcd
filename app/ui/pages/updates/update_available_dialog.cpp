/*
 * Asks one question about a newer version and leaves the answer in the dialog's result code; no
 * download starts here. The constructor does all the work: it builds the heading, the message and
 * the two buttons, then ties the buttons to QDialog's own reject and accept. The caller runs the
 * dialog and acts on the result.
 */
#include "ui/pages/updates/update_available_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "l10n/app_locale_scope.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_text.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/translation_binding.h"

namespace {

constexpr int kWidth = 460;

}  // namespace

UpdateAvailableDialog::UpdateAvailableDialog(const QString& version, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("updateAvailableDialog"));
    setModal(true);
    setFixedWidth(kWidth);
    bindTranslation(this, [this] {
        setWindowTitle(AppLocaleScope::translate(this, QStringLiteral("Доступна новая версия")));
    });
    auto* column = columnLayout(this, 14, {24, 24, 24, 20});

    auto* heading = rowLayout(nullptr, 12);
    heading->addWidget(new MaterialIconView(QStringLiteral("system_update"), 28, this));
    heading->addWidget(new AppText(QStringLiteral("Доступна новая версия"), semibold(18), this), 1);
    column->addLayout(heading);

    auto* message = new AppText(QString(), this);
    message->setObjectName(QStringLiteral("updateAvailableMessage"));
    message->setTranslate(false);
    // The version goes in as a value between two source texts, so only the texts around it are
    // translated. The callback below captures the composed text by copy, because it can run again
    // on a language change, long after this local is gone. Translation is switched off on the
    // label since it receives a finished text.
    const ComposedText text =
        ComposedText(QStringLiteral("Kalvor Ravirov "))
            .addValue(version)
            .add(QStringLiteral(" готов к установке. Скачать и проверить обновление сейчас?"));
    bindTranslation(message, [message, text] { message->setText(text.shownIn(message)); });
    column->addWidget(message);

    auto* later = new QPushButton(this);
    later->setObjectName(QStringLiteral("laterButton"));
    later->setFlat(true);
    bindTranslation(later,
                    [later] { later->setText(AppLocaleScope::translate(later, QStringLiteral("Позже"))); });
    later_ = later;
    update_ = new ActionButton(ActionButton::Kind::Filled, QStringLiteral("download"),
                               QStringLiteral("Обновить"), this);
    update_->setObjectName(QStringLiteral("updateButton"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(later_);
    buttons->addWidget(update_);
    column->addLayout(buttons);

    // Escape also ends in QDialog::reject, so it gives the same result as this button.
    connect(later_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(update_, &QAbstractButton::clicked, this, &QDialog::accept);
}
