#include "domain/health/coredump_name.h"

#include <QByteArray>
#include <QRegularExpression>

namespace {

// Everything after COMM is matched from the right, so points inside COMM stay.
const QRegularExpression& coredumpPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^core\\.(.+)\\.\\d+\\.[0-9a-f]{32}\\.\\d+\\.\\d+(\\.(zst|xz|lz4))?$"));
    return pattern;
}

QString decodedEscapes(const QString& comm) {
    QByteArray bytes;
    const QByteArray raw = comm.toUtf8();
    for (qsizetype index = 0; index < raw.size(); ++index) {
        if (raw.at(index) == '\\' && index + 3 < raw.size() && raw.at(index + 1) == 'x') {
            bool parsed = false;
            const int value = raw.mid(index + 2, 2).toInt(&parsed, 16);
            if (parsed) {
                bytes.append(static_cast<char>(value));
                index += 3;
                continue;
            }
        }
        bytes.append(raw.at(index));
    }
    return QString::fromUtf8(bytes);
}

}  // namespace

std::optional<QString> coredumpApplication(const QString& fileName) {
    const QRegularExpressionMatch match = coredumpPattern().match(fileName);
    if (!match.hasMatch()) return std::nullopt;
    return decodedEscapes(match.captured(1));
}
