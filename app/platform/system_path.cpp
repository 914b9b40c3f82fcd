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

// The macOS tools whose Debian program at the same path is the same program:
// shasum is the same Perl script on both systems.
bool isSameProgramHere(const QString& path) { return path == QStringLiteral("/usr/bin/shasum"); }
#endif

}  // namespace

QString systemPath(const QString& macosPath) {
#ifdef KALVOR_TEST_HOOKS
    if (const QString root = testSystemRoot(); !root.isEmpty()) return root + macosPath;
#endif
#ifdef __APPLE__
    return macosPath;
#else
    if (!isInToolFolder(macosPath) || isSameProgramHere(macosPath)) return macosPath;
    const QString substitute = QCoreApplication::applicationDirPath() + QStringLiteral("/substitutes/") +
                               QFileInfo(macosPath).fileName();
    // Never the Debian program of the same name (/usr/bin/open is xdg-open here):
    // without a stand-in the tool is missing, and nothing starts.
    return QFileInfo::exists(substitute) ? substitute : QString();
#endif
}
