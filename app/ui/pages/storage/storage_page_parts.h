#pragma once

#include <QString>
#include <optional>

#include "l10n/sentence_template.h"

class QWidget;

// What the pages of the storage feature share in their notices.
namespace storage_page_parts {

// A session's notice in the message bar over PAGE: its SENTENCE, when it has
// one, in the page's language, otherwise TEXT translated.
void showNotice(QWidget* page, const QString& text, bool failure,
                const std::optional<SentenceTemplate>& sentence);

}  // namespace storage_page_parts
