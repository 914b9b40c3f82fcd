#pragma once

#include <QString>

// Display forms of paths and of the status words the core bridge delivers.
// The label functions answer Russian source texts, which pages show through
// translation, or their input unchanged when nothing matches.

// Windows device prefixes shortened ("\\?\UNC\" -> "\\", "\\?\" and "\??\"
// dropped); every other path unchanged.
QString displayPath(const QString& path);
// The part of displayPath after its last "/" or "\".
QString displayFileName(const QString& path);

QString localizedRisk(const QString& risk);
QString localizedStartupSource(const QString& source);
// The source of a system-tool plan; unlike the others it never answers its input.
QString localizedSource(const QString& source);
QString localizedHealthStatus(const QString& status);
QString localizedOperationalStatus(const QString& status);

bool diskHealthReportsProblem(const QString& status);
