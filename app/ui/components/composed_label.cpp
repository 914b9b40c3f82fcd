/*
 * Creates the label with its style, then gives it the text to compose.
 */
#include "ui/components/composed_label.h"

#include "ui/components/composed_text_label.h"

AppText* composedLabel(const ComposedText& text, const TextStyle& style, QWidget* parent) {
    auto* label = new ComposedTextLabel(style, parent);
    label->setComposed(text);
    return label;
}
