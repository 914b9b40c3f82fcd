/*
 * Keeps the refused-link text and a one-time signal; the flag is set before emitting, so a
 * re-entrant call emits nothing.
 */
#include "domain/journal/journal_notices.h"

QString JournalNotices::linkedJournalText() {
    return QStringLiteral(
        "Новые события не записываются в журнал: его файл logs/operations.jsonl или папка logs — "
        "символическая ссылка. Удалите ссылку, и журнал снова будет вестись.");
}

void JournalNotices::tellLinkRefused() {
    if (linkTold_) return;
    linkTold_ = true;
    emit linkRefused();
}
