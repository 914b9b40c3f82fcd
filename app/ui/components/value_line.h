#pragma once

#include <QString>

#include "ui/components/app_text.h"

// A value (a name, a path, a size) on one line, shown as it is and cut with an
// ellipsis where it does not fit.
inline AppText* valueLine(const QString& text, const TextStyle& style, QWidget* parent = nullptr) {
    auto* line = new AppText(text, style, parent);
    line->setTranslate(false);
    line->setSingleLine();
    return line;
}
