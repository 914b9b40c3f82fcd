#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// One crash or panic report, known by its file's name and time only.
struct StabilityFinding {
    // The file's path, ":" and its modification time in whole milliseconds.
    QString id;
    QString application;
    // "panic" or "crash"; readers also accept other kinds.
    QString kind;
    // Where the report was found: "macOS DiagnosticReports" or "systemd-coredump".
    QString source;
    // Local time, ISO-8601 without a zone: milliseconds, microseconds when not zero.
    QString time;
    QString path;
    // "critical" for a panic, "error" for a crash.
    QString severity;

    bool operator==(const StabilityFinding&) const = default;
};

struct StabilityReport {
    // "os-readonly" when the folders were read, "unavailable" without a home folder.
    QString source;
    // Newest first.
    QList<StabilityFinding> findings;
    QString note;
};

// Reads the names and times of the crash and panic reports the system keeps,
// never their contents, and never changes anything. Constant: collections
// share nothing and may run side by side.
class StabilityService {
  public:
    static constexpr int kDefaultLimit = 200;

    explicit StabilityService(int limit = kDefaultLimit);
    virtual ~StabilityService() = default;

    // Never fails for a folder that is missing or cannot be listed. Virtual so
    // that a page's handling of a failed collection can be tried.
    virtual QCoro::Task<StabilityReport> collect() const;

    // The application named by a report's file name.
    static QString macReportApplication(const QString& fileName);
    // Reports written by the system's own report tools or by the build toolchain.
    static bool isDeveloperOrSystemReport(const QString& fileName);

  private:
    int limit_;
};
