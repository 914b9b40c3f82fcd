#include "platform/folder_opener.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString openerName() {
#ifdef __APPLE__
    return QStringLiteral("open");
#else
    return QStringLiteral("xdg-open");
#endif
}

}  // namespace

bool openFolder(const QString& folder) {
    // Absolute, so that the argument can never read as an option of the opener.
    const QString path = QDir(folder).absolutePath();
    if (!QDir().mkpath(path)) return false;
    const QString opener = QStandardPaths::findExecutable(openerName());
    if (opener.isEmpty()) return false;
    QProcess process;
    process.setProgram(opener);
    process.setArguments({path});
    // Nothing reads its output and it has nothing to read.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}
