/*
 * Drives the NTFS page as a real widget and checks what it shows and what it asks of the bridge.
 * An in-memory bridge usually answers from a listing the test shares with it, so changing the
 * listing changes what the next refresh finds. A test fills the listing, opens the page, which
 * waits for the first load, then triggers a refresh or an action and reads texts, cards and
 * recorded calls. One test runs the real bridge program, and the last one needs no page: it checks
 * that the NTFS reader's error texts are translated.
 */
#include "ui/pages/disks/ntfs_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "bridge/bridge_transport.h"
#include "domain/disks/ntfs_service.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "l10n/app_locale_scope.h"
#include "ntfs_core/ntfs_error.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "shown_texts.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/busy_spinner.h"
#include "ui/components/message_bar.h"
#include "ui/pages/disks/ntfs_volume_card.h"

namespace {

using nlohmann::json;
using ravirov::ntfs::NtfsError;
using ravirov::ntfs::NtfsErrorKind;
using namespace std::chrono;

// The device is the id without its first five characters, so "ntfs:disk4s1" gives "/dev/disk4s1";
// an id has to begin with that prefix. An unmounted volume has an empty mount point.
json ntfsPageVolume(const std::string& id, bool mounted) {
    return {{"id", id},
            {"device", "/dev/" + id.substr(5)},
            {"name", "WINDATA"},
            {"mount_point", mounted ? "/Volumes/WINDATA" : ""},
            {"total_bytes", 16 * 1024 * 1024},
            {"available_bytes", 12 * 1024 * 1024},
            {"mounted", mounted},
            {"safety_state", "clean"}};
}

// What the in-memory bridge lists; tests change it between refreshes.
struct NtfsListing {
    json volumes = json::array();
    // Holds back the list answer only; checks and actions are answered without delay.
    milliseconds delay{0};
};

// The handler shares the listing with the test and reads it at each call, so no new bridge is
// needed when the volumes change. A command that is neither the list nor the inspection counts as
// an action that succeeds.
std::shared_ptr<InMemoryBridge> ntfsPageBridge(std::shared_ptr<NtfsListing> listing) {
    return InMemoryBridge::answering([listing](const QStringList& arguments) {
        const json ok = {{"protocol_version", 1}, {"status", "ok"}};
        InMemoryReply reply;
        if (arguments.value(0) == "ntfs-volumes") {
            json answer = ok;
            answer["items"] = listing->volumes;
            reply = InMemoryReply::answer(answer);
            reply.delay = listing->delay;
        } else if (arguments.value(0) == "ntfs-inspect") {
            json answer = ok;
            answer["inspection"] = {{"bytes_per_sector", 512},
                                    {"sectors_per_cluster", 8},
                                    {"file_record_size", 1024},
                                    {"volume_state", "clean"}};
            reply = InMemoryReply::answer(answer);
        } else {
            json answer = ok;
            answer["result"] = {{"message", "Раздел отключён."}};
            // The action empties the listing before its answer goes out, so the reload that
            // follows already finds the volume gone.
            listing->volumes = json::array();
            reply = InMemoryReply::answer(answer);
        }
        return reply;
    });
}

// Visibility is judged relative to the page, so a text counts when nothing between it and the page
// is hidden. The strings are the displayed ones, as a user would read them.
QStringList ntfsTexts(const QWidget* page) {
    QStringList texts;
    for (const AppText* text : page->findChildren<AppText*>()) {
        if (text->isVisibleTo(page)) texts.append(text->displayedText());
    }
    return texts;
}

class NtfsPageTest : public ::testing::Test {
  protected:
    // The page, once its first load has ended.
    NtfsPage& openPage(std::shared_ptr<const BridgeTransport> transport, milliseconds interval = hours(1),
                       QSize size = QSize(1000, 800)) {
        // The 0 is the disk inventory revision the page starts from. The default interval of an
        // hour keeps the periodic refresh from firing during a test and adding calls that the test
        // would count.
        page_ = std::make_unique<NtfsPage>(std::make_shared<NtfsService>(std::move(transport)), 0, interval);
        page_->resize(size);
        page_->show();
        blockingWait(page_->start());
        // Widgets a layout adopts are shown by a posted event.
        QCoreApplication::processEvents();
        return *page_;
    }

    // Shared with the bridge's handler, which may outlive a single test step. The page is declared
    // after it and is therefore destroyed first.
    std::shared_ptr<NtfsListing> listing_ = std::make_shared<NtfsListing>();
    std::unique_ptr<NtfsPage> page_;
};

TEST_F(NtfsPageTest, TheRealBridgeAnswerShowsAnUnknownEngineWithoutCapabilities) {
    const QString bridge = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
    // The bridge program has to lie beside the test program. Stopping here names the missing file
    // instead of letting the page fail with an empty discovery.
    ASSERT_TRUE(QFile::exists(bridge));
    // Starts the program as a process, so this also covers the path from its real output to the
    // page. An answer without an engine version or capabilities must read as unknown, with reading
    // unavailable and writing disabled.
    NtfsPage& page = openPage(processBridgeTransport([bridge] { return QStringList{bridge}; }));
    ASSERT_TRUE(page.state().discovery);
    EXPECT_TRUE(ntfsTexts(&page).contains("NTFS Engine unknown · чтение недоступно · запись отключена"))
        << ntfsTexts(&page).join(" | ").toStdString();
}

TEST_F(NtfsPageTest, ASlowBridgeIsAskedOnceAtATimeAndBackgroundRefreshesStayQuiet) {
    listing_->volumes = {ntfsPageVolume("ntfs:disk4s1", true)};
    // A list answer takes 400 ms while the page ticks every 20 ms, so many ticks fall due while
    // one request is still open.
    listing_->delay = milliseconds(400);
    const auto bridge = ntfsPageBridge(listing_);
    NtfsPage& page = openPage(bridge, milliseconds(20));

    // The first load has ended in openPage, so the refresh awaited here is one the timer started.
    // Counting begins only once it is under way.
    ASSERT_TRUE(runEventLoopUntil([&] { return page.isRefreshing(); }));
    bool spinnerSeen = false;
    const int before = bridge->callsOf("ntfs-volumes").size();
    // The condition never becomes true, so the loop runs its full 300 ms and looks for a spinner
    // at each check. About fifteen ticks fall into that time, and it is shorter than the 400 ms
    // answer, so the same request stays open throughout.
    runEventLoopUntil(
        [&] {
            const QList<BusySpinner*> spinners = page.findChildren<BusySpinner*>();
            spinnerSeen = spinnerSeen || std::any_of(spinners.cbegin(), spinners.cend(), [&page](BusySpinner* spinner) {
                              return spinner->isVisibleTo(&page);
                          });
            return false;
        },
        milliseconds(300));
    EXPECT_EQ(bridge->callsOf("ntfs-volumes").size(), before) << "ticks while one waits are dropped";
    // A background refresh is silent, with no spinner and no message, but it still disables the
    // button so that a second one cannot be started by hand.
    EXPECT_FALSE(page.refreshButton()->isEnabled());
    EXPECT_FALSE(spinnerSeen);
    EXPECT_EQ(shownMessage(&page), "");
    EXPECT_EQ(page.findChildren<NtfsVolumeCard*>().size(), 1);
    // The slow answer lands before the page goes: no refresh is left waiting on it.
    EXPECT_TRUE(runEventLoopUntil([&] { return !page.isRefreshing(); }));
}

TEST_F(NtfsPageTest, ARaisedRevisionRefreshesAtOnce) {
    const auto bridge = ntfsPageBridge(listing_);
    NtfsPage& page = openPage(bridge);
    EXPECT_TRUE(ntfsTexts(&page).contains("NTFS-диски не найдены"));
    listing_->volumes = {ntfsPageVolume("ntfs:disk4s1", false)};

    // Awaited, not polled: the refresh the revision started is the one that ends.
    blockingWait(page.setDiskInventoryRevision(0));
    // The one call is the first load. Revision 0 is the one the page was built with, so it starts
    // nothing.
    EXPECT_EQ(bridge->callsOf("ntfs-volumes").size(), 1) << "the same revision asks nothing";
    blockingWait(page.setDiskInventoryRevision(1));

    // The raised revision asked once more, without waiting for the hourly timer, and brought in
    // the volume added after the page had opened.
    EXPECT_EQ(bridge->callsOf("ntfs-volumes").size(), 2);
    const auto cards = page.findChildren<NtfsVolumeCard*>();
    ASSERT_EQ(cards.size(), 1);
    // An unmounted volume shows its structure check disabled and offers to mount read-only. It has
    // no eject button at all, so the lookup gives null.
    EXPECT_FALSE(cards[0]->button("Проверить структуру")->isEnabled());
    EXPECT_NE(cards[0]->button("Подключить только для чтения"), nullptr);
    EXPECT_EQ(cards[0]->button("Извлечь"), nullptr);
}

TEST_F(NtfsPageTest, TheStructureCheckOfAMountedVolumeShowsItsGeometry) {
    listing_->volumes = {ntfsPageVolume("ntfs:disk4s1", true)};
    NtfsPage& page = openPage(ntfsPageBridge(listing_));

    // Volumes are addressed by their position in the list, here the first.
    blockingWait(page.inspect(0));
    // Lets the event loop deliver what the finished check posted to the widgets before their texts
    // are read.
    runEventLoopFor(milliseconds(50));

    EXPECT_TRUE(
        ntfsTexts(&page).contains("Проверка: чистый · сектор 512 Б · кластер 8 секторов · MFT record 1024 Б"))
        << ntfsTexts(&page).join(" | ").toStdString();
    // The outcome appears in two places: the geometry on the volume's card and a confirmation in
    // the page's message bar. The card must also have left its busy state, or its buttons would
    // stay blocked.
    EXPECT_EQ(shownMessage(&page), "Структура NTFS проверена в режиме чтения.");
    EXPECT_FALSE(page.state().cards.at(0).busy);
}

TEST_F(NtfsPageTest, AnActionShowsTheBridgeSentenceAndReloadsTheList) {
    listing_->volumes = {ntfsPageVolume("ntfs:disk4s1", true)};
    const auto bridge = ntfsPageBridge(listing_);
    NtfsPage& page = openPage(bridge);

    // Returns after the action and the reload that follows it. The bridge's sentence must still be
    // shown then, so the reload may not clear the message.
    blockingWait(page.run(0, "eject"));

    EXPECT_EQ(bridge->callsOf("ntfs-lifecycle").value(0),
              QStringList({"ntfs-lifecycle", "--id", "ntfs:disk4s1", "--action", "eject"}));
    EXPECT_EQ(shownMessage(&page), "Раздел отключён.");
    EXPECT_EQ(page.findChildren<NtfsVolumeCard*>().size(), 0) << "the ejected volume left the list";
}

TEST_F(NtfsPageTest, ARefreshKeepsTheCardsTheirChecksTheScrollPositionAndTheFocus) {
    // Eight cards in a window only 600 high give the list something to scroll.
    for (int number = 1; number <= 8; ++number) {
        listing_->volumes.push_back(ntfsPageVolume("ntfs:disk" + std::to_string(number) + "s1", true));
    }
    NtfsPage& page = openPage(ntfsPageBridge(listing_), hours(1), QSize(1000, 600));
    // A widget has keyboard focus only in the active window, so without this the focus check at
    // the end could not hold.
    QApplication::setActiveWindow(&page);
    QCoreApplication::processEvents();
    const QList<NtfsVolumeCard*> before = page.findChildren<NtfsVolumeCard*>();
    ASSERT_EQ(before.size(), 8);
    blockingWait(page.inspect(5));
    QScrollArea* list = page.listScroll();
    // A scroll bar cuts a value down to its maximum. With a shorter range the 400 set next would
    // become something smaller and the later comparison would fail for the wrong reason.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 400);
    list->verticalScrollBar()->setValue(400);
    ActionButton* focused = before.at(4)->button("Отключить");
    focused->setFocus();

    // Changes one volume, so the refresh has something to update. The new name has to reach the
    // existing card; a page that skipped the update would pass the other checks but not that one.
    listing_->volumes[6]["name"] = "BACKUP";
    page.refreshButton()->click();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.isRefreshing(); }));
    QCoreApplication::processEvents();

    EXPECT_EQ(page.listScroll(), list);
    // The lists hold pointers, so equality means the same widgets in the same order. Rebuilt cards
    // would lose the focus and the result of the check even if they looked alike.
    EXPECT_EQ(page.findChildren<NtfsVolumeCard*>(), before) << "the same card widgets";
    EXPECT_EQ(list->verticalScrollBar()->value(), 400);
    EXPECT_TRUE(focused->hasFocus());
    EXPECT_TRUE(shownTexts(before.at(5)).contains(
        "Проверка: чистый · сектор 512 Б · кластер 8 секторов · MFT record 1024 Б"));
    EXPECT_TRUE(page.state().cards.at(5).inspection.has_value());
    EXPECT_TRUE(shownTexts(before.at(6)).contains("BACKUP"));
}

// Turns each run of characters other than ASCII letters into one space and checks the words left
// over. "Том NTFS 4096: OEM" leaves "NTFS" and "OEM", which are both allowed, so the result is
// false; "MFT record" would make it true. The comparison is case-sensitive.
bool hasLatinWordBesides(const QString& text, const QStringList& allowed) {
    const QStringList words =
        QString(text).replace(QRegularExpression("[^A-Za-z]+"), " ").split(' ', Qt::SkipEmptyParts);
    return std::any_of(words.cbegin(), words.cend(),
                       [&allowed](const QString& word) { return !allowed.contains(word); });
}

// The bridge passes the NTFS reader's failures on in its English words; the
// translation tables bring each back to a Russian text, so that every screen,
// the Russian one included, shows the failure in its own language.
TEST(NtfsFailureTexts, EveryReaderFailureReadsInEveryLanguage) {
    const QStringList translated = {"Deutsch", "Français", "Español", "Italiano", "Português",
                                    "Polski",  "Türkçe",   "日本語",  "简体中文"};
    // The loop relies on this being the last kind and on the values running from 0 without gaps. A
    // kind added after it is not covered until this line names it.
    const int last = static_cast<int>(NtfsErrorKind::unsupported_data_stream);
    for (int kind = 0; kind <= last; ++kind) {
        // The two failures that show a value show the one that was read.
        const QString bridgeText = QString::fromStdString(
            ravirov::ntfs::ntfs_error_text(NtfsError{static_cast<NtfsErrorKind>(kind), 7}));
        SCOPED_TRACE(bridgeText.toStdString());
        const QString russian = AppLocaleScope::translateForLanguage("Русский", bridgeText);
        // In Russian only these two names may stay in Latin letters; any other Latin word is a
        // piece of the English text that was not translated.
        EXPECT_FALSE(hasLatinWordBesides(russian, {"NTFS", "OEM"})) << russian.toStdString();
        EXPECT_EQ(AppLocaleScope::translateForLanguage("English", bridgeText), bridgeText);
        for (const QString& language : translated) {
            const QString shown = AppLocaleScope::translateForLanguage(language, bridgeText);
            // A missing translation could show up as the Russian text or as the unchanged English
            // one, so a translation has to differ from both.
            EXPECT_NE(shown, russian) << language.toStdString();
            EXPECT_NE(shown, bridgeText) << language.toStdString();
        }
    }
}

}  // namespace
