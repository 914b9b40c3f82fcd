/*
 * Checks which reports make a DiskWatcher notify its owner, when, and in what order. inject() runs
 * the watcher's filter before it returns, but an accepted report only queues its notification, so
 * log_ grows when processEvents() runs. A QCoreApplication must therefore exist before the tests
 * start.
 */
#include "disk_watcher.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <string>
#include <vector>

#include "injected_disk_event_source.h"

namespace {

class DiskWatcherTest : public ::testing::Test {
  protected:
    DiskWatcherTest() {
        auto source = std::make_unique<InjectedDiskEventSource>();
        // The watcher takes ownership, so the fixture keeps a raw pointer for injecting.
        source_ = source.get();
        watcher_ = std::make_unique<DiskWatcher>(std::move(source), [this] { log_.push_back("changed"); });
    }

    std::vector<std::string> log_;
    InjectedDiskEventSource* source_ = nullptr;
    std::unique_ptr<DiskWatcher> watcher_;
};

struct ReportCase {
    const char* name;
    std::vector<std::string> actions;
    std::size_t notifications;
};

class DiskWatcherReportTest : public DiskWatcherTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(DiskWatcherReportTest, NotifiesOncePerDiskAddedOrRemoved) {
    for (const std::string& action : GetParam().actions) {
        source_->inject(action);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(log_.size(), GetParam().notifications);
}

// In the last case five reports give two notifications: both "change" and the "move" fail the
// filter, "add" and "remove" pass.
INSTANTIATE_TEST_SUITE_P(
    Reports, DiskWatcherReportTest,
    ::testing::Values(ReportCase{"Added", {"add"}, 1}, ReportCase{"Removed", {"remove"}, 1},
                      ReportCase{"AddedAndRemoved", {"add", "remove"}, 2},
                      ReportCase{"Changed", {"change"}, 0}, ReportCase{"MountTableChanged", {"mount"}, 1},
                      ReportCase{"AmongOtherReports", {"change", "add", "change", "remove", "move"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskWatcherTest, NotifiesFromTheEventLoopInTheOrderOfTheReports) {
    source_->inject("add");
    // Queued between the two notifications as a marker: merging or reordering them would change
    // the log.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { log_.push_back("between"); }, Qt::QueuedConnection);
    source_->inject("remove");
    EXPECT_TRUE(log_.empty()) << "notified inside the report";

    QCoreApplication::processEvents();
    EXPECT_EQ(log_, (std::vector<std::string>{"changed", "between", "changed"}));
}

TEST_F(DiskWatcherTest, DropsNotificationsStillQueuedWhenTheWatcherGoesAway) {
    source_->inject("add");
    // The source is destroyed with the watcher, so source_ dangles from here on.
    watcher_.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(log_.empty());
}

}  // namespace
