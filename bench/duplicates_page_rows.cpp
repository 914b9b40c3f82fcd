// The duplicates page with 15,000 paths (one group; 50 groups of 300) under the
// offscreen platform, step by step beside a plain QListView over a
// QStringListModel of the same paths making the same selections. Prints each
// step's median time and its ratio to the baseline.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "shell/bridge_clients.h"
#include "ui/pages/storage/duplicate_path_list.h"
#include "ui/pages/storage/duplicates_page.h"

namespace {

// Both group counts that main passes, 1 and 50, divide this evenly. compare prints this constant
// as the number of paths, so the heading stays true only for such counts.
constexpr int kPaths = 15000;
// An odd count gives medianMs a true middle: of five sorted times it takes index 5 / 2 = 2.
constexpr int kRuns = 5;

// Builds the scan in memory, so no files are needed. Integer division drops any remainder: 7
// groups would get 2142 paths each, 14994 in all.
DuplicateScanResult scanOf(int groups) {
    DuplicateScanResult scan{{}, QStringLiteral("core"), 0, false, QString(64, QLatin1Char('e'))};
    const int perGroup = kPaths / groups;
    for (int group = 0; group < groups; ++group) {
        DuplicateGroupResult found{QString::number(group).rightJustified(64, QLatin1Char('0')),
                                   QStringLiteral("10 Б"),
                                   10,
                                   {},
                                   {},
                                   {}};
        for (int index = 0; index < perGroup; ++index) {
            // Padding the index to five digits makes name order match numeric order: copy-00002
            // sorts before copy-00010.
            found.paths.append(QStringLiteral("/Users/u/Folder%1/copy-%2.bin")
                                   .arg(group)
                                   .arg(index, 5, 10, QLatin1Char('0')));
            // Runs parallel to paths: entry n is the time of path n, so both lists must grow
            // together.
            found.modifiedAtMs.append(1000 + index);
        }
        scan.groups.append(found);
    }
    return scan;
}

// Runs the step on whatever state the previous run left, with no reset between. A toggling step
// therefore alternates between selecting and clearing, and a step that needs a fixed start must
// restore it itself.
double medianMs(const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        step();
        QApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Stops once per page, at 0, 300, 600 and 900 for a maximum of 1000 and a page step of 300. The
// lower bound of 1 keeps the loop moving if the page step is 0, and repaint draws at once, where
// update would merge the stops into one paint. Going back to 0 gives the next run the same start.
void scrollThrough(QAbstractItemView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        bar->setValue(value);
        view->viewport()->repaint();
    }
    bar->setValue(0);
}

// Members are built in declaration order and the later ones take the earlier ones as arguments, so
// the order here must stay.
struct Services {
    AppSettingsService settings;
    ActivityLogService journal{settings};
    ExclusionService exclusions;
    BridgeClients clients{journal, exclusions, [] { return QStringList(); }};
};

void report(const char* step, double page, double baseline) {
    std::printf("%-28s page %9.2f ms   baseline %9.2f ms   ratio %6.2f\n", step, page, baseline,
                baseline > 0 ? page / baseline : 0.0);
}

void compare(int groups, Services& services) {
    std::printf("--- %d group(s), %d paths\n", groups, kPaths);
    const DuplicateScanResult scan = scanOf(groups);
    DuplicatesState state;
    state.loading = false;
    state.result = scan;
    QStringList paths;
    for (const DuplicateGroupResult& group : scan.groups) paths += group.paths;

    DuplicatesPage page(services.clients.duplicates, services.exclusions);
    page.resize(1180, 900);
    page.show();
    QListView baseline;
    QStringListModel model;
    baseline.setModel(&model);
    baseline.setSelectionMode(QAbstractItemView::MultiSelection);
    baseline.resize(330, 600);
    baseline.show();

    // The two medians are function arguments, which C++ may evaluate in either order. That works
    // because each step changes only its own widget.
    report("first paint", medianMs([&] {
               page.showState(state);
               page.repaint();
           }),
           medianMs([&] {
               model.setStringList(paths);
               baseline.repaint();
           }));
    DuplicatePathList* detail = page.findChild<DuplicatePathList*>();
    report("scroll the detail list", medianMs([&] { scrollThrough(detail); }),
           medianMs([&] { scrollThrough(&baseline); }));
    // Built after the first step has filled the model and used before the last one resets it,
    // since a reset invalidates the indexes a selection holds.
    const QItemSelection everything(model.index(0), model.index(int(paths.size()) - 1));
    // A click is timed with the painting its updates ask for (the event loop runs
    // after each step), as a person waits for it: no forced repaint of the whole
    // page, whose cards and toolbar the click leaves alone.
    report("all superfluous copies", medianMs([&] { page.session().toggleVisibleCopies(); }),
           medianMs([&] { baseline.selectionModel()->select(everything, QItemSelectionModel::Toggle); }));
    const int group = 0;
    const QStringList copies = page.session().copies(group);
    // Caps the range at index 10000 or at the last copy: 299 copies give 298. The baseline then
    // selects rows 1 to 299, which is also 299 rows.
    const int last = std::min<int>(10000, int(copies.size()) - 1);
    const QItemSelection range(model.index(1), model.index(last + 1));
    report("shift range", medianMs([&] {
               // Without this, each run after the first would meet the range already selected and
               // time something else.
               page.session().clearSelection();
               page.session().toggleCopy(group, copies.first(), true, false);
               page.session().toggleCopy(group, copies.at(last), true, true);
           }),
           medianMs([&] {
               baseline.selectionModel()->clearSelection();
               baseline.selectionModel()->select(range, QItemSelectionModel::Select);
           }));
    report("one rebuild", medianMs([&] {
               page.showState(state);
               page.repaint();
           }),
           medianMs([&] {
               model.setStringList(paths);
               baseline.repaint();
           }));
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Services services;
    compare(1, services);
    compare(50, services);
    return 0;
}
