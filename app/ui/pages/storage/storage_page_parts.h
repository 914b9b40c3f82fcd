#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "l10n/sentence_template.h"

class MetricBox;
class QColor;
class QWidget;

// What the pages of the storage feature share in their notices and figures.
namespace storage_page_parts {

// A session's notice in the message bar over PAGE: its SENTENCE, when it has
// one, in the page's language, otherwise TEXT translated.
void showNotice(QWidget* page, const QString& text, bool failure,
                const std::optional<SentenceTemplate>& sentence);

// Every notice of SESSION, shown over PAGE.
template <typename Session>
void showNoticesOf(Session* session, QWidget* page) {
    QObject::connect(session, &Session::noticed, page,
                     [page](const QString& text, bool failure, const std::optional<SentenceTemplate>& sentence) {
                         showNotice(page, text, failure, sentence);
                     });
}

// A figure of the page's row of metrics, its value set as the page renders.
MetricBox* metric(const QString& icon, const QColor& colour, const QString& label, QWidget* parent);

}  // namespace storage_page_parts
