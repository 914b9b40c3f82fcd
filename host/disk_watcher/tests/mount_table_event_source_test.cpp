/*
 * Mounts and unmounts a real tmpfs and checks that each change of the mount table reaches the
 * receiver once. Reports arrive only while events are processed, so each step runs the loop before
 * comparing. Where mounting is refused, the test skips after checking that an unchanged table
 * reports nothing.
 */
#include "mount_table_event_source.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace {

// Lets the event loop run until `count` reports came or two seconds passed.
void awaitReports(const std::vector<std::string>& reports, std::size_t count) {
    // Running out of time is no error here; the caller's comparison then fails on the short list.
    const QDeadlineTimer deadline(2000);
    while (reports.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

TEST(MountTableEventSourceTest, ReportsEachMountAndUnmountOnce) {
    const auto source = MountTableEventSource::open();
    ASSERT_NE(source, nullptr);
    std::vector<std::string> reports;
    source->setReceiver([&](const DiskEvent& event) { reports.push_back(event.action); });
    QCoreApplication::processEvents();
    ASSERT_TRUE(reports.empty());

    const QTemporaryDir folder;
    const QByteArray point = folder.path().toLocal8Bit();
    if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=1m") != 0) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    }
    awaitReports(reports, 1);
    EXPECT_EQ(reports, (std::vector<std::string>{"mount"}));
    // Nothing changed since: no second report.
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), 1u);

    // Unmounted before folder is destroyed, since a directory still used as a mount point cannot
    // be removed.
    ASSERT_EQ(::umount2(point.constData(), 0), 0);
    awaitReports(reports, 2);
    EXPECT_EQ(reports, (std::vector<std::string>{"mount", "mount"}));
}

}  // namespace
