#include "ui/pages/storage/storage_page_parts.h"

#include "ui/components/message_bar.h"

namespace storage_page_parts {

void showNotice(QWidget* page, const QString& text, bool failure,
                const std::optional<SentenceTemplate>& sentence) {
    const ComposedText shown = sentence ? ComposedText(*sentence) : ComposedText(text);
    MessageBar::show(page, shown, failure ? MessageBar::Kind::Failure : MessageBar::Kind::Plain);
}

}  // namespace storage_page_parts
