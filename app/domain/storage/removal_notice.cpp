#include "domain/storage/removal_notice.h"

SentenceTemplate RemovalNotice::filled() const {
    return {sentence,
            {{QStringLiteral("{count}"), QString::number(count)}},
            {},
            bytes,
            ByteStyle::Answer,
            count == 1 ? singular : QString()};
}

QString RemovalNotice::source() const { return filled().source(); }
