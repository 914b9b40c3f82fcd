/*
 * Shows the notices of the storage pages in the message bar and builds the boxes for their
 * figures.
 */
#include "ui/pages/storage/storage_page_parts.h"

#include "ui/components/message_bar.h"
#include "ui/components/metric_box.h"

namespace storage_page_parts {

void showNotice(QWidget* page, const QString& text, bool failure,
                const std::optional<SentenceTemplate>& sentence) {
    // The sentence template wins over the text whenever it is present; the text is then ignored.
    const ComposedText shown = sentence ? ComposedText(*sentence) : ComposedText(text);
    MessageBar::show(page, shown, failure ? MessageBar::Kind::Failure : MessageBar::Kind::Plain);
}

MetricBox* metric(const QString& icon, const QColor& colour, const QString& label, QWidget* parent) {
    return new MetricBox(icon, colour, label, QString(), QString(), true, parent);
}

}  // namespace storage_page_parts
