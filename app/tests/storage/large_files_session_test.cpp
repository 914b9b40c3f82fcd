/*
 * Drives a LargeFilesSession against prepared bridge answers and checks what it then shows:
 * result, filtered rows, selection, messages and notices. A test sets items_, storages_ or
 * failure_ before the call that reads them, opens the session, and lets the work end with
 * blockingWait or waitIdle before it looks at the state. The count from scans() tells whether the
 * session reused the scanner's inventory or caused another walk, so tests often take it before an
 * action and compare it afterwards. The volume label test at the end needs no session and only
 * compares texts.
 */
#include "domain/storage/large_files_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <chrono>
#include <memory>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "domain/settings/exclusion_service.h"
#include "domain/storage/file_status_times.h"
#include "domain/storage/large_file_background_scanner.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "large_files_fixture.h"
#include "qt_printers.h"
#include "shell/bridge_clients.h"

namespace {

using namespace large_files_fixture;

TEST_F(LargeFilesSessionTest, AFreshBackgroundResultShowsAtOnceWithoutANewWalk) {
    items_ = json::array({bridge_answers::planItem(1, 300 * kMebibyte, file("film.mkv"))});
    // The scan ends before the session exists, so the count staying at 1 after openSession proves
    // that the session took over the scanner's result.
    blockingWait(scanner_.start());
    ASSERT_EQ(scans(), 1);
    openSession();
    EXPECT_EQ(scans(), 1);
    ASSERT_TRUE(session_->state().result);
    EXPECT_EQ(session_->visibleItems().size(), 1);
    // Gone: the epoch as both times, the row kept.
    EXPECT_EQ(session_->state().fileTimes.value(file("film.mkv")), (LargeFileStatusTimes{0, 0}));
}

TEST_F(LargeFilesSessionTest, OpenedDuringAWalkShowsItsProgressThenItsResult) {
    items_ = json::array({bridge_answers::planItem(1, 300 * kMebibyte)});
    // The returned task is not awaited: the walk must still be under way when the session opens,
    // or there would be no progress to see.
    scanner_.start();
    session_ = std::make_unique<LargeFilesSession>(clients_.plans, clients_.inspections, exclusions_,
                                                   scanner_, false, systemWallClock(), 1h);
    bool sawProgress = false;
    // Built by hand and connected before open(), so that no early change is missed. The flag only
    // ever turns true, because later changes, such as the final idle state, no longer match the
    // condition.
    QObject::connect(session_.get(), &LargeFilesSession::changed, [this, &sawProgress] {
        const LargeFilesState& state = session_->state();
        sawProgress = sawProgress || (state.busy && state.progress.currentRoot == "/r" &&
                                      state.progress.entriesScanned == 512);
    });
    session_->open();
    waitIdle();
    EXPECT_TRUE(sawProgress);
    // One scan in all: the session joined the walk that was already running and did not start a
    // second one.
    EXPECT_EQ(scans(), 1);
    EXPECT_EQ(session_->visibleItems().size(), 1);
    EXPECT_FALSE(session_->state().message);
}

TEST_F(LargeFilesSessionTest, CancellingTheFirstScanAndALaterOneTellsWhatIsShown) {
    items_ = json::array({bridge_answers::planItem(1, 300 * kMebibyte)});
    session_ = std::make_unique<LargeFilesSession>(clients_.plans, clients_.inspections, exclusions_,
                                                   scanner_, false, systemWallClock(), 1h);
    session_->open();
    // Cancelled right after open() with no event loop run in between, so the first message is the
    // interim one; the final text comes only once the session is idle.
    session_->cancelScan();
    EXPECT_EQ(session_->state().message, QString("Останавливаем сканирование…"));
    waitIdle();
    // With no earlier scan completed there is nothing to fall back on, so the result stays empty.
    // The second half cancels with a finished result at hand, which stays visible and changes the
    // message.
    EXPECT_FALSE(session_->state().result);
    EXPECT_EQ(session_->state().message, QString("Сканирование отменено. Найденные файлы не были изменены."));

    blockingWait(session_->scan(true));
    ASSERT_TRUE(session_->state().result);
    // The id is the number as 64 hex digits, 63 zeros and a 1 here, just as planItem(1) writes it;
    // any other padding would name no row.
    session_->toggleRow(QString("%1").arg(1, 64, 16, QChar('0')), true, false);
    session_->scan(true);
    session_->cancelScan();
    waitIdle();
    EXPECT_EQ(session_->state().message,
              QString("Сканирование отменено. Показан результат предыдущего завершённого поиска."));
    EXPECT_EQ(session_->visibleItems().size(), 1);
}

TEST_F(LargeFilesSessionTest, FiltersAndSortingUseTheFilesOwnTimes) {
    const QDateTime now = QDateTime::currentDateTime();
    // Modification times lie 10 and 40 days back while both files were in fact created just now,
    // so the two kinds of time give different orders. The third item, gone.bin, is never created
    // and has no times of its own.
    for (const auto& [name, age] : {std::pair{"recent.bin", 10}, std::pair{"older.bin", 40}}) {
        QFile created(file(name));
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
        ASSERT_TRUE(created.setFileTime(now.addDays(-age), QFileDevice::FileModificationTime));
    }
    // The pause sets the status change times apart. The chmod then renews that of older.bin
    // without touching its modification time, which makes it the latest added although it is the
    // longest unmodified.
    runEventLoopFor(20ms);
    ASSERT_EQ(::chmod(QFile::encodeName(file("older.bin")).constData(), 0600), 0);
    items_ = json::array({bridge_answers::planItem(1, 600 * kMebibyte, file("recent.bin")),
                          bridge_answers::planItem(2, 700 * kMebibyte, file("older.bin")),
                          bridge_answers::planItem(3, 400 * kMebibyte, file("gone.bin"))});
    openSession();
    const auto shownPaths = [this] {
        QStringList paths;
        for (const CleanupPlanItemResult& item : session_->visibleItems())
            paths.append(item.path.section('/', -1));
        return paths;
    };
    EXPECT_EQ(shownPaths(), (QStringList{"older.bin", "recent.bin", "gone.bin"}));

    // The first number is the least size in MiB: 700 and 600 pass 500, 400 does not.
    session_->setFilters({500, 0, 0, LargeFileSort::size});
    EXPECT_EQ(shownPaths(), (QStringList{"older.bin", "recent.bin"}));
    // The second number limits the days since modification: 10 is within 30, 40 is not, and the
    // missing file counts as modified at the epoch.
    session_->setFilters({100, 30, 0, LargeFileSort::size});
    EXPECT_EQ(shownPaths(), (QStringList{"recent.bin"}));
    // The third number limits the days since the file was added, read from the status change time.
    // Both files pass 7 days despite their old modification times; the missing one drops out.
    session_->setFilters({100, 0, 7, LargeFileSort::added});
    EXPECT_EQ(shownPaths(), (QStringList{"older.bin", "recent.bin"}));
    // Without an age limit the missing file returns, last in both time orders because its times
    // are the epoch.
    session_->setFilters({100, 0, 0, LargeFileSort::added});
    EXPECT_EQ(shownPaths(), (QStringList{"older.bin", "recent.bin", "gone.bin"}));
    session_->setFilters({100, 0, 0, LargeFileSort::modified});
    EXPECT_EQ(shownPaths(), (QStringList{"recent.bin", "older.bin", "gone.bin"}));
}

TEST_F(LargeFilesSessionTest, ChosenStoragesAreSearchedAndARefreshDropsUnlistedOnes) {
    storages_ =
        json::array({storage(kStorageA, "/home/me/Cloud", true), storage(kStorageB, "/mnt/nas", false)});
    openSession();
    ASSERT_EQ(session_->state().storages->items.size(), 2);

    blockingWait(session_->searchStorages({kStorageA, kStorageB}));
    EXPECT_EQ(bridge_->callsOf("cleanup-plan-progress").last(),
              (QStringList{"cleanup-plan-progress", "--rule", "downloads_large_files_network", "--limit",
                           "500", "--storage-id", kStorageA, "--storage-id", kStorageB}));
    // The comparison ignores case and takes backslashes for slashes, and the storage's own folder
    // counts as inside. A match must end at a path separator, so CloudX is not Cloud. The second
    // storage is selected too, but its false flag keeps it from counting as cloud.
    EXPECT_TRUE(session_->isInSelectedCloudStorage("/HOME/ME/CLOUD/x"));
    EXPECT_TRUE(session_->isInSelectedCloudStorage("\\home\\me\\Cloud"));
    EXPECT_FALSE(session_->isInSelectedCloudStorage("/home/me/CloudX/y"));
    EXPECT_FALSE(session_->isInSelectedCloudStorage("/mnt/nas/film.mkv"));

    // The first storage vanishes from the answer while still selected: the refresh must drop its
    // id, keep the other, and start no scan.
    storages_ = json::array({storage(kStorageB, "/mnt/nas", false)});
    const qsizetype scansBefore = scans();
    blockingWait(session_->loadConnectedStorages(true));
    EXPECT_EQ(session_->state().selectedStorageIds, QSet<QString>{kStorageB});
    EXPECT_EQ(scans(), scansBefore);
    EXPECT_EQ(notices_.last(), (std::pair{QString("Найдено хранилищ: 1."), false}));
    ASSERT_TRUE(noticeSentences_.last().has_value());
    EXPECT_EQ(noticeSentences_.last()->in("English"), "Storages found: 1.");

    // Back to the local inventory, which the scanner still holds fresh.
    blockingWait(session_->searchStorages({}));
    EXPECT_EQ(scans(), scansBefore);
    EXPECT_EQ(session_->state().result->ruleId, QString("downloads_large_files"));
}

TEST_F(LargeFilesSessionTest, RemovalActsOnHiddenSelectedRowsAndRescans) {
    items_ = json::array({bridge_answers::planItem(1, 200 * kMebibyte),
                          bridge_answers::planItem(2, 300 * kMebibyte),
                          bridge_answers::planItem(3, 900 * kMebibyte)});
    openSession(true);
    session_->toggleVisibleRows();
    // The filter comes after the selection on purpose: toggling reaches only visible rows, so all
    // three had to be visible then. Now only the 900 MiB row shows, yet 200 + 300 + 900 = 1400 MiB
    // stay selected.
    session_->setFilters({500, 0, 0, LargeFileSort::size});
    EXPECT_EQ(session_->visibleItems().size(), 1);
    EXPECT_EQ(session_->checkedItems().size(), 3);
    EXPECT_EQ(session_->selectedBytes(), 1400 * kMebibyte);
    const qsizetype scansBefore = scans();

    blockingWait(session_->removeCheckedItems());
    const QList<QStringList> executions = bridge_->callsOf("execute-cleanup");
    ASSERT_EQ(executions.size(), 1);
    EXPECT_EQ(bridge_answers::selectedCount(executions.first()), 3);
    EXPECT_EQ(bridge_answers::option(executions.first(), "--destination"), QString("permanent"));
    // The size is what the bridge reports as moved, 100 bytes for each of 3 items, not the 1400
    // MiB selected.
    EXPECT_EQ(notices_.last(), (std::pair{QString("3 файла (300 Б) удалено навсегда."), false}));
    waitIdle();
    EXPECT_EQ(scans(), scansBefore + 1);
}

TEST_F(LargeFilesSessionTest, ARefusedRemovalKeepsTheResultAndTellsWhy) {
    items_ = json::array({bridge_answers::planItem(1, 200 * kMebibyte)});
    failure_ = "plan_changed";
    openSession();
    session_->toggleVisibleRows();
    blockingWait(session_->removeCheckedItems());
    EXPECT_FALSE(session_->state().busy);
    ASSERT_TRUE(session_->state().result);
    // Result and selection survive the refusal, so the user can try again. The notice's second
    // value is true for a failure and false for a success.
    EXPECT_EQ(session_->checkedItems().size(), 1);
    ASSERT_FALSE(notices_.isEmpty());
    EXPECT_TRUE(notices_.last().second);
    EXPECT_FALSE(notices_.last().first.isEmpty());
}

TEST_F(LargeFilesSessionTest, AnExcludedPathIsStoredAndTheInventoryScannedAgain) {
    items_ = json::array({bridge_answers::planItem(1, 200 * kMebibyte, file("film.mkv"))});
    openSession();
    const qsizetype scansBefore = scans();
    blockingWait(session_->excludePath(file("film.mkv")));
    waitIdle();
    // Exclusions are stored in canonical form, so the path must go through the same conversion
    // before it is looked up.
    EXPECT_TRUE(blockingWait(exclusions_.load()).contains(ExclusionService::canonical(file("film.mkv"))));
    EXPECT_EQ(scans(), scansBefore + 1);
    // items_ still lists the film during the rescan, so the empty list is due to the exclusion and
    // not to a changed answer.
    EXPECT_TRUE(session_->visibleItems().isEmpty());
    EXPECT_EQ(notices_.last(), (std::pair{QString("Путь добавлен в исключения очистки."), false}));
}

TEST(LargeFileVolumeLabelTest, NamesTheVolumeOfAPath) {
    const QList<std::pair<QString, QString>> cases{{"//nas/media/film.mkv", "Сетевая шара: \\nas\\media"},
                                                   {"//nas/", "Подключённый сетевой диск"},
                                                   {"/Volumes/Photo Disk/a", "Том: Photo Disk"},
                                                   {"/Volumes/", "Подключённый том"},
                                                   {"/mnt/usb/a", "Том: usb"},
                                                   {"/media/me/Stick/a", "Том: me"},
                                                   {"d:/x", "Диск D:"},
                                                   {"d:\\x", "Диск D:"},
                                                   {"/home/me/x", "Системный том"}};
    // Paths are judged by their text alone. A prefix with no name after it, as in /Volumes/, gets
    // a general label, and a drive letter is shown in upper case with either slash.
    for (const auto& [path, label] : cases)
        EXPECT_EQ(largeFileVolumeLabel(path).text(), label) << path.toStdString();
}

}  // namespace
