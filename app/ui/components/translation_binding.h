#pragma once

#include <functional>

class QWidget;

// Runs apply now and again whenever the widget's language may have changed: when
// it joins a widget tree, before it is first shown and on a language change.
// For widgets other than AppText whose texts are translated, such as buttons
// and tooltips:
//     bindTranslation(button, [button] { button->setText(AppLocaleScope::translate(button, "Обновить")); });
void bindTranslation(QWidget* widget, std::function<void()> apply);
