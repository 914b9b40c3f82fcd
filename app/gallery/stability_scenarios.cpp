/*
 * Shows the stability page while loading, without a usable source, with a period that leaves
 * nothing recent, with an open card and in a narrow window. The findings are dated back from 20
 * March 2026, and the page gets now() as its clock, so their ages do not grow with the real date.
 */
#include <QDateTime>

#include "domain/health/stability_service.h"
#include "gallery/gallery_registry.h"
#include "ui/pages/health/stability_page.h"

namespace {

const QSize kPageSize(1180, 760);
const QSize kNarrowPageSize(760, 1100);

const StabilityService& service() {
    static const StabilityService instance;
    return instance;
}

// Noon local time on the day from which finding() counts back; the two dates have to move
// together.
std::chrono::system_clock::time_point now() {
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch()));
}

// Dates a finding daysOld days before 20 March. Safari with 1 and 9 gives the time
// 2026-03-19T09:14:09.512 and a file ending in Safari-2026-03-19.ips; the id adds ":1" to that
// path. The file name subtracts within March, so daysOld should stay between 0 and 10 to keep a
// two-digit day. The same application on the same day would repeat an id.
StabilityFinding finding(const QString& application, const QString& kind, int daysOld, int hour) {
    const QString time = QDateTime(QDate(2026, 3, 20).addDays(-daysOld), QTime(hour, 14, 9, 512))
                             .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const QString path = QStringLiteral("/Users/anna/Library/Logs/DiagnosticReports/") + application +
                         QStringLiteral("-2026-03-") + QString::number(20 - daysOld) + QStringLiteral(".ips");
    return {path + QStringLiteral(":1"),
            application,
            kind,
            QStringLiteral("macOS DiagnosticReports"),
            time,
            path,
            kind == QLatin1String("panic") ? QStringLiteral("critical") : QStringLiteral("error")};
}

StabilityReport report(const QList<StabilityFinding>& findings) {
    return {QStringLiteral("os-readonly"), findings,
            QStringLiteral("Показаны метаданные доступных отчётов; системные журналы не изменяются.")};
}

QWidget* page(StabilityState state) {
    auto* shown = new StabilityPage(service(), now);
    shown->showState(std::move(state));
    return shown;
}

StabilityState withFindings() {
    StabilityState state;
    state.loading = false;
    state.report = report({finding(QStringLiteral("Safari"), QStringLiteral("crash"), 1, 9),
                           finding(QStringLiteral("Safari"), QStringLiteral("crash"), 3, 18),
                           finding(QStringLiteral("Kernel"), QStringLiteral("panic"), 2, 7),
                           finding(QStringLiteral("Xcode"), QStringLiteral("crash"), 5, 11)});
    return state;
}

}  // namespace

void addStabilityScenarios(GalleryRegistry& registry) {
    registry.add({"stability-loading", kPageSize, [] { return page(StabilityState{}); }});
    registry.add({"stability-unavailable", kPageSize, [] {
                      StabilityState state;
                      state.loading = false;
                      // A report is present but has no findings, so the source and the message
                      // carry the reason.
                      state.report = StabilityReport{
                          QStringLiteral("unavailable"),
                          {},
                          QStringLiteral("Не удалось определить домашний каталог пользователя.")};
                      return page(std::move(state));
                  }});
    registry.add({"stability-quiet-period", kPageSize, [] {
                      StabilityState state = withFindings();
                      // The newest finding is nearly 27 hours older than now(), so a one-day
                      // window holds none of the four.
                      state.period = QStringLiteral("1d");
                      return page(std::move(state));
                  }});
    registry.add({"stability-expanded-card", kPageSize, [] {
                      StabilityState state = withFindings();
                      // Cards are opened by finding id, so the id is read from the report before
                      // the state is moved into the page.
                      state.expanded.insert(state.report->findings.first().id);
                      return page(std::move(state));
                  }});
    registry.add({"stability-narrow", kNarrowPageSize, [] { return page(withFindings()); }});
}
