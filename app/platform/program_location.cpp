#include "platform/program_location.h"

#include <QCoreApplication>
#include <QDir>

QStringList shippedProgramCandidates(const QString& programName) {
    QStringList candidates;
#ifdef KALVOR_TEST_HOOKS
    candidates.append(QDir::currentPath() + QStringLiteral("/target/debug/") + programName);
#endif
    // Resolved from /proc/self/exe (the bundle on macOS), not from argv[0].
    candidates.append(QCoreApplication::applicationDirPath() + QLatin1Char('/') + programName);
    return candidates;
}
