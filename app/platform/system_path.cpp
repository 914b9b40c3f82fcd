#include "platform/system_path.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdlib>

namespace {

#ifdef KALVOR_TEST_HOOKS
QString testSystemRoot() {
    const char* root = std::getenv("KALVOR_TEST_SYSTEM_ROOT");
    return root != nullptr ? QString::fromLocal8Bit(root) : QString();
}
#endif

#ifndef __APPLE__
bool isInToolFolder(const QString& path) {
    static const QStringList toolFolders = {QStringLiteral("/bin"), QStringLiteral("/sbin"),
                                            QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"),
                                            QStringLiteral("/usr/libexec")};
    return toolFolders.contains(QFileInfo(path).path());
}
#endif

}  // namespace

QString systemPath(const QString& macosPath) {
#ifdef KALVOR_TEST_HOOKS
    if (const QString root = testSystemRoot(); !root.isEmpty()) return root + macosPath;
#endif
#ifdef __APPLE__
    return macosPath;
#else
    if (!isInToolFolder(macosPath)) return macosPath;
    const QString substitute = QCoreApplication::applicationDirPath() + QStringLiteral("/substitutes/") +
                               QFileInfo(macosPath).fileName();
    return QFileInfo::exists(substitute) ? substitute : macosPath;
#endif
}
