/*
 * Builds a stability report from the names and modification times of crash files, without opening
 * the files. collect() lists the report folders, sorts the files newest first, cuts the list to
 * the limit and turns what is left into findings. Both DiagnosticReports folders are tried on
 * every platform, the systemd-coredump folder only off macOS, and a folder that cannot be listed
 * adds nothing. Whether a ReportFile carries a coredumpApplication decides how its finding gets
 * its application, kind and source.
 */
#include "domain/health/stability_service.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "domain/health/coredump_name.h"
#include "platform/system_path.h"

namespace {

// The command-line build tool of the toolchain that builds the application
// writes its own crash reports under this prefix.
const QLatin1String kToolchainReportPrefix("cmake-");
const QLatin1String kMacReportSource("macOS DiagnosticReports");
const QLatin1String kCoredumpSource("systemd-coredump");

struct ReportFile {
    QString path;
    // Nanoseconds since the Unix epoch; 0 when the time cannot be read.
    qint64 modifiedNs = 0;
    // Set for a systemd-coredump file: the program that crashed.
    std::optional<QString> coredumpApplication;
};

// lstat describes a link itself and not its target, so a symbolic link does not pass for a regular
// file in regularFilesIn().
std::optional<struct stat> statOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return info;
}

// The cast comes before the multiplication so that it is done in 64 bits. The 0 for an unreadable
// time sorts such a file behind the newer ones.
qint64 modifiedNs(const QString& path) {
    const std::optional<struct stat> info = statOf(path);
    if (!info) return 0;
    return static_cast<qint64>(info->st_mtim.tv_sec) * 1'000'000'000 + info->st_mtim.tv_nsec;
}

// The regular files directly in FOLDER; nothing when it cannot be listed.
QList<QString> regularFilesIn(const QString& folder) {
    QList<QString> paths;
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) return paths;
    while (const dirent* entry = ::readdir(listing)) {
        const QString path = folder + QLatin1Char('/') + QFile::decodeName(entry->d_name);
        const std::optional<struct stat> info = statOf(path);
        // Also drops ".", ".." and subfolders, so the listing does not descend.
        if (info && S_ISREG(info->st_mode)) paths.append(path);
    }
    ::closedir(listing);
    return paths;
}

bool isMacReport(const QString& path) {
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".crash")) || lower.endsWith(QLatin1String(".ips")) ||
           lower.endsWith(QLatin1String(".panic"));
}

QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

void addMacReports(const QString& folder, QList<ReportFile>& files) {
    for (const QString& path : regularFilesIn(folder)) {
        if (isMacReport(path)) files.append({path, modifiedNs(path), std::nullopt});
    }
}

// Linux keeps no panic record a user can read; its crashes are the core files
// systemd-coredump stores.
void addCoredumps(QList<ReportFile>& files) {
#ifdef __APPLE__
    Q_UNUSED(files);
#else
    const QString folder = systemPath(QStringLiteral("/var/lib/systemd/coredump"));
    for (const QString& path : regularFilesIn(folder)) {
        // A file whose name yields no application is left out.
        if (std::optional<QString> application = coredumpApplication(fileNameOf(path))) {
            files.append({path, modifiedNs(path), std::move(application)});
        }
    }
#endif
}

// Adds microseconds to Qt's milliseconds: at 123,456,789 ns past the second the text ends in
// ".123456"; 7 microseconds are padded to "007", and 0 adds nothing. No offset is written, so
// findingsForPeriod() reads the text as local time.
QString localIsoTime(qint64 nanoseconds) {
    const qint64 milliseconds = nanoseconds / 1'000'000;
    const qint64 microsecondDigits = (nanoseconds / 1000) % 1000;
    QString text = QDateTime::fromMSecsSinceEpoch(milliseconds)
                       .toLocalTime()
                       .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (microsecondDigits != 0) text += QStringLiteral("%1").arg(microsecondDigits, 3, 10, QLatin1Char('0'));
    return text;
}

StabilityFinding findingOf(const ReportFile& file, qint64 nanoseconds) {
    StabilityFinding finding;
    // Path and milliseconds together: a file written again later gets another id.
    finding.id = file.path + QLatin1Char(':') + QString::number(nanoseconds / 1'000'000);
    finding.path = file.path;
    finding.time = localIsoTime(nanoseconds);
    if (file.coredumpApplication) {
        finding.application = *file.coredumpApplication;
        finding.kind = QStringLiteral("crash");
        finding.source = kCoredumpSource;
    } else {
        const QString name = fileNameOf(file.path);
        finding.application = StabilityService::macReportApplication(name);
        // Looks at the whole name, extension included, so "Kernel.panic" is a panic, and so is an
        // ".ips" file with "panic" in its name.
        finding.kind = name.toLower().contains(QLatin1String("panic")) ? QStringLiteral("panic")
                                                                       : QStringLiteral("crash");
        finding.source = kMacReportSource;
    }
    finding.severity =
        finding.kind == QLatin1String("panic") ? QStringLiteral("critical") : QStringLiteral("error");
    return finding;
}

}  // namespace

StabilityService::StabilityService(int limit) : limit_(limit) {}

// Strips the extension, cuts from the first date on, then drops separators left at the end:
// "Safari-2024-05-01-101530.ips" becomes "Safari", and "Foo--2024-05-01.ips" goes through "Foo-"
// to "Foo". A name that starts with the date leaves nothing and gets the fallback.
QString StabilityService::macReportApplication(const QString& fileName) {
    static const QRegularExpression extension(QStringLiteral("\\.(ips|crash|panic)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression date(QStringLiteral("[-_]?20\\d{2}[-_]\\d{2}[-_]\\d{2}"));
    static const QRegularExpression trailingSeparators(QStringLiteral("[-_]+$"));
    QString name = fileName;
    name.remove(extension);
    if (const QRegularExpressionMatch match = date.match(name); match.hasMatch()) {
        name.truncate(match.capturedStart());
    }
    name = name.remove(trailingSeparators).trimmed();
    return name.isEmpty() ? QStringLiteral("Приложение macOS") : name;
}

// The name is lowercased before the comparison, so a prefix has to be in lower case to match.
bool StabilityService::isDeveloperOrSystemReport(const QString& fileName) {
    const QString lower = fileName.toLower();
    for (const QLatin1String prefix : {QLatin1String("sips-"), QLatin1String("reportcrash-"),
                                       QLatin1String("diagnosticreportcleaner-"), kToolchainReportPrefix}) {
        if (lower.startsWith(prefix)) return true;
    }
    return false;
}

// Has no co_await, so the whole scan runs within the call, on the caller's thread.
QCoro::Task<StabilityReport> StabilityService::collect() const {
    const QString home = QFile::decodeName(qgetenv("HOME"));
    if (home.isEmpty()) {
        co_return StabilityReport{QStringLiteral("unavailable"),
                                  {},
                                  QStringLiteral("Не удалось определить домашний каталог пользователя.")};
    }
    QList<ReportFile> files;
    addMacReports(home + QStringLiteral("/Library/Logs/DiagnosticReports"), files);
    addMacReports(systemPath(QStringLiteral("/Library/Logs/DiagnosticReports")), files);
    addCoredumps(files);
    // A stable sort, so files with equal times keep the order of the calls above: home folder,
    // system folder, core files.
    std::stable_sort(files.begin(), files.end(),
                     [](const ReportFile& a, const ReportFile& b) { return a.modifiedNs > b.modifiedNs; });
    // The cut comes before the skip test: skipped reports use up places.
    if (files.size() > limit_) files.resize(limit_);

    // HealthService's header names this source as the one it accepts, so the two have to agree. A
    // scan that finds no files still returns it, with an empty list.
    StabilityReport report{
        QStringLiteral("os-readonly"),
        {},
        QStringLiteral("Показаны метаданные доступных отчётов; системные журналы не изменяются.")};
    for (const ReportFile& file : files) {
        // Read again: the file may have gone since it was listed.
        const qint64 nanoseconds = modifiedNs(file.path);
        if (!file.coredumpApplication && isDeveloperOrSystemReport(fileNameOf(file.path))) continue;
        report.findings.append(findingOf(file, nanoseconds));
    }
    co_return report;
}
