#pragma once

#include "ui/components/composed_text.h"
#include "ui/components/text_style.h"

class AppText;
class QWidget;

// An AppText showing TEXT, its pieces translated and its values as they are,
// following language changes.
AppText* composedLabel(const ComposedText& text, const TextStyle& style, QWidget* parent = nullptr);
