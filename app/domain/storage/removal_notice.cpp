/*
 * Picks the Russian wording for a finished removal and pairs it with the count and the bytes. The
 * factory functions store both forms of the sentence unfilled; filled() turns them into a
 * SentenceTemplate, and source() takes its text from that same template, so the two cannot
 * disagree.
 */
#include "domain/storage/removal_notice.h"

SentenceTemplate RemovalNotice::filled() const {
    SentenceTemplate filled = SentenceTemplate::counted(sentence, singular, count);
    filled.sizeBytes = bytes;
    filled.sizeStyle = ByteStyle::Answer;
    return filled;
}

QString RemovalNotice::source() const { return filled().source(); }

// The braces fill RemovalNotice in its declaration order: count, bytes, the form for many, the
// form for one. Neighbouring values share a type, so a swapped pair would still compile.
RemovalNotice filesRemovalNotice(qint64 count, qint64 bytes, bool deletePermanently) {
    if (deletePermanently) {
        return {count, bytes, QStringLiteral("{count} файлов ({size}) удалено навсегда."),
                QStringLiteral("{count} файл ({size}) удалён навсегда.")};
    }
    return {count, bytes, QStringLiteral("{count} файлов ({size}) перемещено в Корзину."),
            QStringLiteral("{count} файл ({size}) перемещён в Корзину.")};
}

RemovalNotice copiesRemovalNotice(DuplicateRemovalMode mode, qint64 count, qint64 bytes) {
    switch (mode) {
        case DuplicateRemovalMode::trash:
            return {count, bytes, QStringLiteral("{count} копий ({size}) перемещено в Корзину."),
                    QStringLiteral("{count} копия ({size}) перемещена в Корзину.")};
        case DuplicateRemovalMode::secure:
            return {count, bytes, QStringLiteral("{count} копий ({size}) перезаписано и удалено."),
                    QStringLiteral("{count} копия ({size}) перезаписана и удалена.")};
        // Leaves the switch for the return below, which also gives the function a result after the
        // switch.
        case DuplicateRemovalMode::permanent:
            break;
    }
    return {count, bytes, QStringLiteral("{count} копий ({size}) удалено безвозвратно."),
            QStringLiteral("{count} копия ({size}) удалена безвозвратно.")};
}
