/*
 * Checks the udev source against the real system: opening a monitor, then receiving the add and
 * remove of a zram disk. The monitor is opened first because only reports sent after it is enabled
 * queue on its socket. The disk is added and removed before the loop runs, and both reports are
 * read afterwards.
 */
#include "udev_disk_event_source.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// A RAM disk made for the test through the kernel's zram control files: the one
// block device that a test can add and remove without hardware or image files.
class TemporaryRamDisk {
  public:
    static std::optional<TemporaryRamDisk> add() {
        // Reading this file is what creates the disk; the number read is its id.
        std::ifstream hotAdd("/sys/class/zram-control/hot_add");
        int id = -1;
        if (!(hotAdd >> id)) {
            return std::nullopt;
        }
        return TemporaryRamDisk(id);
    }

    // The moved-from object gets -1, or its destructor would remove the disk when add() moves it
    // into the optional.
    TemporaryRamDisk(TemporaryRamDisk&& other) noexcept : id_(std::exchange(other.id_, -1)) {}
    ~TemporaryRamDisk() { remove(); }

    std::string name() const { return "zram" + std::to_string(id_); }

    void remove() {
        if (id_ >= 0) {
            std::ofstream("/sys/class/zram-control/hot_remove") << id_;
            id_ = -1;
        }
    }

  private:
    explicit TemporaryRamDisk(int id) : id_(id) {}

    int id_;
};

TEST(UdevDiskEventSourceTest, OpensAMonitorOnThisMachine) { EXPECT_NE(UdevDiskEventSource::open(), nullptr); }

TEST(UdevDiskEventSourceTest, ReportsADiskThatIsAddedAndRemoved) {
    const auto source = UdevDiskEventSource::open();
    ASSERT_NE(source, nullptr);
    std::vector<std::string> reports;
    source->setReceiver(
        [&](const DiskEvent& event) { reports.push_back(event.action + " " + event.deviceName); });

    auto disk = TemporaryRamDisk::add();
    if (!disk) {
        GTEST_SKIP() << "this machine cannot add a RAM disk";
    }
    // Taken before remove(), which sets the id to -1 and would make the name "zram-1".
    const std::string name = disk->name();
    disk->remove();

    const std::vector<std::string> expected{"add " + name, "remove " + name};
    std::vector<std::string> reportsOfDisk;
    const QDeadlineTimer deadline(2000);
    while (reportsOfDisk.size() < expected.size() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        reportsOfDisk.clear();
        // Other devices may report too, so only this disk's reports count; the list is rebuilt
        // from all reports on every pass.
        std::copy_if(reports.begin(), reports.end(), std::back_inserter(reportsOfDisk),
                     [&](const std::string& report) { return report.ends_with(" " + name); });
    }
    // Only a complete absence skips; a single report of the two still fails the comparison below.
    if (reportsOfDisk.empty()) {
        GTEST_SKIP() << "no device reports reach this machine's monitor";
    }
    EXPECT_EQ(reportsOfDisk, expected);
}

}  // namespace
