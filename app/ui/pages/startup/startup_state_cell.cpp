/*
 * Draws a row's state as a lock or as an indicator that sits in one slot of the layout. showEntry
 * compares the new look with the last one and then replaces the indicator, fades between spinner
 * and switch, or adjusts the switch in place. indicator_ is whatever fills the slot, which may be
 * a CrossFade around both, while toggle_ points at the newest switch and clears itself when that
 * is destroyed. A flip is only passed on as toggleRequested; the receiver makes the change and
 * calls showEntry again.
 */
#include "ui/pages/startup/startup_state_cell.h"

#include <QHBoxLayout>

#include "domain/startup/startup_session.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/cross_fade.h"
#include "ui/components/material_icon_view.h"
#include "ui/components/toggle_switch.h"
#include "ui/components/translation_binding.h"

namespace {

// Returns untranslated text; retranslateTooltips translates it when it is shown.
QString stateTooltip(const StartupItemResult& entry) {
    if (!entry.isMutable)
        return QStringLiteral("Системная запись защищена: изменение в Kalvor Ravirov недоступно");
    const bool administrator = startupRequiresAdministrator(entry);
    if (!entry.enabled) {
        return administrator
                   ? QStringLiteral("Отключено — для включения macOS запросит пароль администратора")
                   : QStringLiteral("Отключено — нажмите, чтобы включить");
    }
    return administrator ? QStringLiteral("Включено — для отключения macOS запросит пароль администратора")
                         : QStringLiteral("Включено — нажмите, чтобы отключить");
}

QWidget* lockedState(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = rowLayout(holder, 4);
    auto* lock = new MaterialIconView(QStringLiteral("lock"), 14, holder);
    lock->setOpacity(0.6);
    row->addWidget(lock);
    auto* label = new AppText(QStringLiteral("Защищено"), muted(12), holder);
    label->setSingleLine();
    row->addWidget(label, 1);
    return holder;
}

}  // namespace

StartupStateCell::StartupStateCell(QWidget* parent)
    : QWidget(parent), locked_(lockedState(this)), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
    layout_->addWidget(locked_, 1);
    // Takes the room a switch leaves; a locked entry's label takes it all.
    layout_->addStretch(0);
    bindTranslation(this, [this] { retranslateTooltips(); });
}

// The tooltip is stored first because indicatorFor gives it to each switch it makes.
void StartupStateCell::showEntry(const StartupItemResult& entry, bool changing, bool idle) {
    tooltip_ = stateTooltip(entry);
    retranslateTooltips();
    locked_->setVisible(!entry.isMutable);
    const QString key = startupItemKey(entry);
    if (!entry.isMutable) {
        if (indicator_ != nullptr) indicator_->hide();
        // Forgetting the look makes the next changeable entry start with a new indicator and no
        // fade, even if it has the same key.
        look_.reset();
        shownKey_ = key;
        return;
    }
    // When an enabled entry starts changing, its look goes from {false, true, true} to {true,
    // true, false}; the spinner flag differs, so the cell fades. Another enabled row goes to
    // {false, true, false} and only has its switch disabled.
    const Look look{changing, entry.enabled, idle};
    // A cell given a different entry replaces its indicator outright, as a fade would look like a
    // change of the entry itself.
    if (indicator_ == nullptr || !look_ || key != shownKey_) {
        placeIndicator(indicatorFor(look));
    } else if (look.spinner != look_->spinner) {
        // The incoming indicator is made last: its switch is the one that answers.
        QWidget* outgoing = indicatorFor(*look_);
        QWidget* incoming = indicatorFor(look);
        auto* fade = new CrossFade(outgoing, incoming, kFadeMilliseconds);
        fade->setObjectName(QStringLiteral("startupStateFade"));
        placeIndicator(fade);
    } else if (toggle_ != nullptr) {
        toggle_->setOn(look.on);
        toggle_->setEnabled(look.enabled);
    }
    indicator_->show();
    look_ = look;
    shownKey_ = key;
}

// The result has no parent yet, so the caller must place it in the layout or in a fade. A spinner
// leaves toggle_ untouched.
QWidget* StartupStateCell::indicatorFor(const Look& look) {
    if (look.spinner) return new BusySpinner(18);
    auto* toggle = new ToggleSwitch();
    toggle->setObjectName(QStringLiteral("startupSwitch"));
    toggle->setOn(look.on);
    toggle->setEnabled(look.enabled);
    connect(toggle, &ToggleSwitch::toggleRequested, this, &StartupStateCell::toggleRequested);
    toggle_ = toggle;
    retranslateTooltips();
    return toggle;
}

void StartupStateCell::placeIndicator(QWidget* indicator) {
    if (indicator_ != nullptr) {
        // Out of the tree at once; deleted later, as a click inside it may still run.
        layout_->removeWidget(indicator_);
        indicator_->hide();
        indicator_->deleteLater();
    }
    indicator_ = indicator;
    // Index 1 lies between the lock and the trailing stretch.
    layout_->insertWidget(1, indicator_);
}

// Works from the stored source text, so it can run again after a language change. The switch may
// be absent, as before the first one is made.
void StartupStateCell::retranslateTooltips() {
    const QString shown = AppLocaleScope::translate(this, tooltip_);
    setToolTip(shown);
    if (toggle_ != nullptr) toggle_->setToolTip(shown);
}
