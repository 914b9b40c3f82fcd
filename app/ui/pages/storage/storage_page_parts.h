#pragma once

#include <QFont>
#include <optional>

#include "l10n/sentence_template.h"

class QListView;
class QVBoxLayout;
class QWidget;
class ZCard;

// What the pages of the storage feature share in their layout, lists and notices.
namespace storage_page_parts {

// A list view that draws its rows through its delegate only as they come into
// view: no frame, no item selection, one scroll direction, no background.
void setUpLazyList(QListView* list);
QFont sizedFont(const QFont& base, int pixelSize, bool semibold = false);

// A session's notice in the message bar over PAGE: its SENTENCE, when it has
// one, in the page's language, otherwise TEXT translated.
void showNotice(QWidget* page, const QString& text, bool failure,
                const std::optional<SentenceTemplate>& sentence);

}  // namespace storage_page_parts
