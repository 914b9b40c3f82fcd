#pragma once

#include <QString>
#include <QtGlobal>

// How a removal of large files or duplicate copies is told in the message bar:
// "3 файлов (1.2 ГБ) перемещено в Корзину.". The size stays a byte count, so
// that a page writes it in the reader's language.
struct RemovalNotice {
    qint64 count = 0;
    // The piece between the count and the size, such as " файлов (".
    QString noun;
    qint64 bytes = 0;
    // The piece after the size, such as ") перемещено в Корзину.".
    QString ending;

    // The Russian text, its size written as the bridge writes sizes.
    QString source() const;
};
