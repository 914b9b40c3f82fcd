#pragma once

#include <QString>
#include <QtGlobal>

#include "domain/storage/duplicate_scan.h"
#include "l10n/sentence_template.h"

// How a removal of large files or duplicate copies is told in the message bar:
// "3 файла (1.2 ГБ) перемещено в Корзину.". The size stays a byte count, so
// that a page writes it in the reader's language.
struct RemovalNotice {
    qint64 count = 0;
    qint64 bytes = 0;
    // The whole sentence with "{count}" and "{size}" in its form for many, such
    // as "{count} файлов ({size}) перемещено в Корзину.", and its form for one.
    QString sentence;
    QString singular;

    // The sentence filled, its size written as the bridge writes sizes.
    SentenceTemplate filled() const;
    // The Russian text.
    QString source() const;
};

// The notice of COUNT large files taking BYTES, moved to the Trash or deleted for good.
RemovalNotice filesRemovalNotice(qint64 count, qint64 bytes, bool deletePermanently);
// The notice of COUNT duplicate copies taking BYTES, removed in MODE.
RemovalNotice copiesRemovalNotice(DuplicateRemovalMode mode, qint64 count, qint64 bytes);
