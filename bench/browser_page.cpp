// Rebuilding the browser data page's found-data list: a model and a view draw
// only the rows in view, so 20,000 items should cost well under ten times what
// 200 do. Run: build kalvor_browser_page_bench and start it (offscreen).
#include "ui/pages/browsers/browser_page.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include "domain/browsers/browser_background_scanner.h"
#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "shell/bridge_clients.h"
#include "ui/components/prompt_presenter.h"

namespace {

// Builds a page state holding one plan of COUNT items. SIZEBASE shifts each size, so two states of
// the same count share ids and paths and differ only in sizes.
BrowserPageState stateWith(int count, qint64 sizeBase) {
    CleanupPlanResult plan;
    plan.ruleId = QStringLiteral("browser_cache");
    plan.source = QStringLiteral("core");
    for (int index = 0; index < count; ++index) {
        CleanupPlanItemResult item;
        // Pads the index to a fixed 64 characters: 12 becomes 62 zeros and "12", so ids are unique
        // and equally long.
        item.id = QString::number(index).rightJustified(64, QLatin1Char('0'));
        item.path = QStringLiteral("/Users/anna/Library/Caches/Google/Chrome/Default/Cache/f_%1").arg(index);
        item.sizeBytes = sizeBase + index;
        // Whole-number division: 4096 to 5119 bytes all read 4.
        item.size = QStringLiteral("%1 КБ").arg(item.sizeBytes / 1024);
        plan.items.append(item);
    }
    BrowserPageState state;
    state.busy = false;
    state.plansByRule.insert(plan.ruleId, plan);
    return state;
}

// Services and page are built outside the loop and not timed. Their order matters, since later
// objects are given the earlier ones and are destroyed before them.
void rebuildFoundList(benchmark::State& run) {
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
    BrowserBackgroundScanner scanner{clients.plans, clients.browsers, exclusions};
    BrowserPage page(clients.plans, clients.browsers, scanner, exclusions, false, modalPrompts());
    page.resize(1180, 760);
    page.show();
    const int count = int(run.range(0));
    // Both states are prepared ahead, so the loop does not measure building them.
    const BrowserPageState first = stateWith(count, 4096);
    const BrowserPageState second = stateWith(count, 8192);
    bool odd = false;
    for (auto _ : run) {
        // Alternating the states gives each pass different sizes to show instead of the data
        // already there.
        page.showState(odd ? first : second);
        // Handles the events waiting after the change, so their cost counts in the same pass.
        QApplication::processEvents();
        odd = !odd;
    }
    run.SetItemsProcessed(run.iterations() * count);
}

BENCHMARK(rebuildFoundList)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, which picks the platform plugin. A
    // platform chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
