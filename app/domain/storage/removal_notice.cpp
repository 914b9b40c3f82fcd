#include "domain/storage/removal_notice.h"

#include "l10n/format_bytes.h"

QString RemovalNotice::source() const {
    return QString::number(count) + noun + formatBytes(bytes, ByteStyle::Answer) + ending;
}
