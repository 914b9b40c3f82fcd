/*
 * Drives the duplicates page from search to removal, first over an in-memory bridge and at the end
 * over the real core bridge program. A test fills groups_ and truncated_, opens the page, acts on
 * its session and queues the answers that the dialogs will get. The presenter stands between page
 * and dialogs: it notes each dialog's name and answers it without a user. What the page did is
 * then read from the recorded bridge calls, the session state and, in the end-to-end test, the
 * files on disk.
 */
#include "ui/pages/storage/duplicates_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStackedWidget>
#include <memory>
#include <optional>

#include "bridge_answers.h"
#include "bridge_client_test.h"
#include "event_loop_wait.h"
#include "in_memory_bridge.h"
#include "partly_shown.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "shell/bridge_clients.h"
#include "temporary_home.h"
#include "ui/components/choice_chip.h"
#include "ui/components/tick_box.h"
#include "ui/pages/storage/duplicate_dialogs.h"
#include "ui/pages/storage/duplicate_preview.h"

namespace {

using nlohmann::json;

// The search answers with this digest, and the removal request is expected to carry it back.
const std::string kDigest(64, 'e');

// Gives each file a 64-digit id padded with zeros: group 1, path 1 is 101 after 61 zeros. Ids stay
// distinct while a group has at most 100 paths.
std::string itemId(int group, int path) {
    return QStringLiteral("%1").arg(group * 100 + path, 64, 10, QChar('0')).toStdString();
}

// Group NUMBER with PATHS of 10 bytes each, the older the earlier they are listed.
json duplicateGroupAnswer(int number, const QStringList& paths) {
    // The group's digest is its number's digit repeated 64 times, so numbers from 0 to 9 give
    // distinct digits. The three arrays are parallel: one index describes one file.
    json group{{"sha256", std::string(64, char('0' + number))},
               {"size", "10 Б"},
               {"size_bytes", 10},
               {"paths", json::array()},
               {"item_ids", json::array()},
               {"modified_at_ms", json::array()}};
    for (int index = 0; index < paths.size(); ++index) {
        group["paths"].push_back(paths.at(index).toStdString());
        group["item_ids"].push_back(itemId(number, index));
        // Times rise by one millisecond per path, so among paths of equal folder rank the first
        // listed is the original.
        group["modified_at_ms"].push_back(1000 + index);
    }
    return group;
}

// One dialog the page showed, answered by the test.
struct Answer {
    // Used when no mode is set. With a mode the dialog counts as accepted, whatever stands here.
    int result = QDialog::Accepted;
    std::optional<DuplicateRemovalMode> mode;
};

// Holds the bridge's data and the page together. The bridge reads groups_ and truncated_ at the
// time of each call, so a test sets them before it opens the page, and a repeated search sees
// their current values.
class DuplicatesPageTest : public BridgeClientTest {
  protected:
    DuplicatesPageTest()
        : bridge_(
              InMemoryBridge::answering([this](const QStringList& arguments) { return answer(arguments); })),
          clients_(journal_, exclusions_, bridge_) {}

    // Plays the core bridge by the first argument of the command line. A search returns the groups
    // as they stand and does not change them after a removal.
    InMemoryReply answer(const QStringList& arguments) {
        if (arguments.value(0) == "duplicates") {
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "ok"},
                                          {"source", "core"},
                                          {"skipped", 0},
                                          {"truncated", truncated_},
                                          {"digest_sha256", kDigest},
                                          {"groups", groups_}});
        }
        if (arguments.value(0) == "execute-duplicates") {
            // The answer reports as many moved files as the request named: two item ids give
            // planned 2, moved 2 and 20 bytes.
            const int moved = int(arguments.count("--item-id"));
            return InMemoryReply::answer({{"protocol_version", 1},
                                          {"status", "completed"},
                                          {"source", "core"},
                                          {"rule_id", "user_duplicates"},
                                          {"digest_sha256", kDigest},
                                          {"planned", moved},
                                          {"moved", moved},
                                          {"skipped", 0},
                                          {"failed", 0},
                                          {"moved_bytes", 10 * moved},
                                          {"moved_size", "30 Б"},
                                          {"items", json::array()}});
        }
        return InMemoryReply::error("not_implemented");
    }

    void openPage() {
        // Takes the place of showing a dialog to a user. Names are recorded in the order of
        // asking, so a test can tell how many questions were put and which ones.
        const DialogPresenter presenter = [this](QDialog* dialog) -> QCoro::Task<int> {
            shown_.append(dialog->objectName());
            // With no answer queued the dialog is accepted, so an unexpected question does not
            // block the test but still shows up in shown_.
            const Answer next = answers_.isEmpty() ? Answer{} : answers_.takeFirst();
            if (auto* modes = qobject_cast<DuplicateModeDialog*>(dialog); modes && next.mode)
                modes->pick(*next.mode);
            const int result = next.mode ? QDialog::Accepted : next.result;
            // Deletion waits for the event loop, so the mode picked on the dialog can still be
            // read by the code that resumes after this coroutine.
            dialog->deleteLater();
            co_return result;
        };
        // Assigning a new page destroys the one before it, which lets one test open the page
        // several times.
        page_ = std::make_unique<DuplicatesPage>(clients_.duplicates, exclusions_, presenter);
        page_->resize(1100, 800);
        page_->show();
        page_->start();
        // The search finishes through the event loop, so the session's groups are ready only after
        // this wait. A failed assertion leaves this helper, not the test that called it.
        ASSERT_TRUE(runEventLoopUntil([this] { return !page_->session().state().loading; }));
    }

    // Answered to every search as it stands at that moment.
    json groups_ = json::array();
    bool truncated_ = false;
    std::shared_ptr<InMemoryBridge> bridge_;
    BridgeClients clients_;
    std::unique_ptr<DuplicatesPage> page_;
    QStringList shown_;
    // Used up from the front, one for each dialog shown.
    QList<Answer> answers_;
};

// What the list card shows in place of its groups, and whether the amber box
// above it says that the search stopped early.
struct ShownSearchEnd {
    QString listBody;
    bool notice = false;
};

// Reads the state from the widgets by object name. isVisible() is true only when the parents are
// shown too, which openPage() sees to with show().
ShownSearchEnd shownSearchEnd(const DuplicatesPage& page) {
    const auto* body = page.findChild<QStackedWidget*>("duplicateListBody");
    return {body->currentWidget()->objectName(), page.findChild<QWidget*>("truncatedNotice")->isVisible()};
}

TEST_F(DuplicatesPageTest, ASearchThatStoppedEarlyNeverSaysThatThereAreNoDuplicates) {
    // Covers the four combinations of a truncated search and found groups. The case that matters
    // most is truncated without groups: the list must say that the search was partial, not that
    // there are no duplicates. The notice above the list is for a truncated search that did find
    // groups.
    const struct {
        const char* name;
        bool truncated;
        bool groups;
        const char* listBody;
        bool notice;
    } cases[] = {
        {"whole, none found", false, false, "noDuplicates", false},
        {"stopped early, none found", true, false, "partlyExamined", false},
        {"stopped early, some found", true, true, "duplicateGroups", true},
        {"whole, some found", false, true, "duplicateGroups", false},
    };
    for (const auto& scan : cases) {
        SCOPED_TRACE(scan.name);
        // Both values are set before openPage(), because the search starts there and the bridge
        // answers from them.
        truncated_ = scan.truncated;
        groups_ = json::array();
        if (scan.groups)
            groups_.push_back(
                duplicateGroupAnswer(1, {home_.path() + "/Downloads/a.txt", home_.path() + "/Music/a.txt"}));
        openPage();
        const ShownSearchEnd shown = shownSearchEnd(*page_);
        EXPECT_EQ(shown.listBody, scan.listBody);
        EXPECT_EQ(shown.notice, scan.notice);
    }
}

TEST_F(DuplicatesPageTest, SecureRemovalAsksTwiceAndSendsTheCopiesWithTheirOriginals) {
    // The Desktop path leads group 1 and the Documents path leads group 2, though both are listed
    // after a Downloads path. That leaves two copies in the first group and one in the second.
    groups_ = json::array({duplicateGroupAnswer(1, {"/u/Downloads/a.jpg", "/u/Desktop/a.jpg", "/u/x/a.jpg"}),
                           duplicateGroupAnswer(2, {"/u/Downloads/b.pdf", "/u/Documents/b.pdf"})});
    openPage();
    DuplicatesSession& session = page_->session();
    // The toggle reaches only the groups that the category shows. The images group marks its two
    // copies; switching to documents then shows index 1 alone, while the count stays at 2 because
    // hidden marks are kept.
    session.setCategory(DuplicateCategory::images);
    session.toggleVisibleCopies();
    session.setCategory(DuplicateCategory::documents);
    EXPECT_EQ(session.visibleGroups(), QList<int>{1});
    EXPECT_EQ(session.state().selection.selectedCount(), 2);

    // The first answer picks the mode and the second accepts the final question.
    answers_ = {{QDialog::Accepted, DuplicateRemovalMode::secure}, {QDialog::Accepted, std::nullopt}};
    blockingWait(page_->removeDuplicates());
    EXPECT_EQ(shown_, (QStringList{"duplicateMode", "duplicateFinal"}));
    const QList<QStringList> runs = bridge_->callsOf("execute-duplicates");
    ASSERT_EQ(runs.size(), 1);
    const QStringList& sent = runs.first();
    EXPECT_EQ(sent.mid(0, 9),
              (QStringList{"execute-duplicates", "--rule", "user_duplicates", "--digest",
                           QString::fromStdString(kDigest), "--limit", "50", "--destination", "secure"}));
    // Two copies of one group share one original, so its id is sent once. The unmarked documents
    // group adds nothing.
    EXPECT_EQ(sent.count("--item-id"), 2);
    EXPECT_EQ(sent.count("--original-id"), 1);
    EXPECT_TRUE(sent.contains(QString::fromStdString(itemId(1, 1))));  // the Desktop original
    // The bridge still answers with the same groups, so the empty selection is not owed to the
    // files having vanished from the search.
    ASSERT_TRUE(runEventLoopUntil([&session] { return !session.state().loading; }));
    EXPECT_EQ(session.state().selection.selectedCount(), 0);
}

TEST_F(DuplicatesPageTest, CancellingTheSecondQuestionRemovesNothingAndTrashAsksOnce) {
    groups_ =
        json::array({duplicateGroupAnswer(1, {"/u/Downloads/a", "/u/Desktop/a", "/u/Music/a", "/u/y/a"})});
    openPage();
    page_->session().toggleVisibleCopies();
    // The mode dialog is accepted with permanent removal, and the final question is then refused.
    answers_ = {{QDialog::Accepted, DuplicateRemovalMode::permanent}, {QDialog::Rejected, std::nullopt}};
    blockingWait(page_->removeDuplicates());
    // No execution may reach the bridge before the last question is accepted, and a refusal must
    // not leave the session loading either.
    EXPECT_TRUE(bridge_->callsOf("execute-duplicates").isEmpty());
    EXPECT_FALSE(page_->session().state().loading);

    // Cleared so that the list below holds the dialogs of the second attempt alone.
    shown_.clear();
    // The copies are not marked again, so this run also relies on the selection having outlived
    // the cancelled one.
    answers_ = {{QDialog::Accepted, DuplicateRemovalMode::trash}};
    blockingWait(page_->removeDuplicates());
    EXPECT_EQ(shown_, QStringList{"duplicateMode"});
    EXPECT_EQ(bridge_->callsOf("execute-duplicates").size(), 1);
    EXPECT_EQ(bridge_answers::option(bridge_->callsOf("execute-duplicates").first(), "--destination"),
              QString("trash"));
}

TEST_F(DuplicatesPageTest, ChoosingAnotherOriginalThroughItsDialog) {
    // The order here is Desktop, then "/u/x", then Downloads, so the dialog opens on the Desktop
    // path.
    groups_ =
        json::array({duplicateGroupAnswer(1, {"/u/Desktop/a.txt", "/u/x/a.txt", "/u/Downloads/a.txt"})});
    openPage();
    DuplicatesSession& session = page_->session();
    session.toggleVisibleCopies();
    DuplicateOriginalDialog dialog(session.orderedPaths(0));
    EXPECT_EQ(dialog.chosenPath(), QString("/u/Desktop/a.txt"));
    dialog.choose("/u/x/a.txt");
    EXPECT_EQ(dialog.chosenPath(), QString("/u/x/a.txt"));
    // Both copies were marked, so the group must stay fully marked: the Desktop path takes the
    // mark that "/u/x/a.txt" gives up. The protected set follows the choice as well.
    session.chooseOriginal(0, dialog.chosenPath());
    EXPECT_EQ(session.orderedPaths(0).first(), QString("/u/x/a.txt"));
    EXPECT_EQ(session.groupMark(0), CopiesMark::all);
    EXPECT_FALSE(session.state().selection.contains("/u/x/a.txt"));
    EXPECT_EQ(session.protectedOriginals(), QSet<QString>{"/u/x/a.txt"});
}

TEST_F(DuplicatesPageTest, ASearchWithoutMatchesLeavesTheCountersAndDisablesTheToolbarBox) {
    groups_ = json::array({duplicateGroupAnswer(1, {"/u/Desktop/a.txt", "/u/x/a.txt"})});
    openPage();
    DuplicatesSession& session = page_->session();
    // Spaces around the text and its case are ignored, so this matches "a.txt".
    session.setSearchText("  A.TXT ");
    EXPECT_EQ(session.visibleGroups().size(), 1);
    session.setSearchText("nothing");
    EXPECT_TRUE(session.visibleGroups().isEmpty());
    EXPECT_FALSE(session.currentGroup());
    // The counters describe the whole search, not the filtered view: one copy remains although no
    // group is visible.
    EXPECT_EQ(session.counters().copies, 1);
    // With nothing visible the box would have no copies to mark.
    EXPECT_FALSE(page_->findChild<TickBox*>("allCopies")->isEnabled());
}

// One above the other in a narrow window, the group's card takes the height
// its buttons and its list of files need instead of crushing them.
TEST_F(DuplicatesPageTest, NarrowTheGroupCardKeepsItsButtonsAndListWhole) {
    groups_ =
        json::array({duplicateGroupAnswer(1, {"/u/Desktop/a.txt", "/u/x/a.txt", "/u/Downloads/a.txt"})});
    openPage();
    // Just below the width limit the layout is stacked. The height of 3000 leaves ample room, so a
    // crushed widget could not be blamed on a short window.
    page_->resize(DuplicatesPage::kWideBodyWidth - 40, 3000);
    // The new layout is applied through the event loop; without this the sizes read below could be
    // the old ones.
    QCoreApplication::processEvents();
    ASSERT_TRUE(page_->session().currentGroup());
    for (const char* name : {"changeOriginal", "reviewGroup", "removeDuplicates"}) {
        const auto* button = page_->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(isWhole(button)) << name;
    }
    const auto* paths = page_->findChild<QWidget*>("duplicatePaths");
    EXPECT_GE(paths->height(), paths->minimumHeight());
}

// On a page narrower than the row of category chips, they go on to a second
// line rather than crushing each other's labels.
TEST_F(DuplicatesPageTest, NarrowTheCategoryChipsStayWhole) {
    openPage();
    page_->resize(560, 3000);
    QCoreApplication::processEvents();
    // A widget cannot be resized below its minimum width, so this also proves that the chips do
    // not force the page wider than 560.
    EXPECT_EQ(page_->width(), 560);
    const QList<ChoiceChip*> chips = page_->findChildren<ChoiceChip*>();
    ASSERT_FALSE(chips.isEmpty());
    for (const ChoiceChip* chip : chips) EXPECT_TRUE(isWhole(chip)) << chip->text().toStdString();
}

TEST(DuplicatePreviewTest, DecodesSmallPicturesOnlyAndAtTheShownSize) {
    TemporaryHome home;
    // Many pixels but one colour: the PNG stays small on disk, so the picture passes a limit that
    // is set on bytes rather than on its dimensions.
    QImage big(4000, 3000, QImage::Format_RGB32);
    big.fill(Qt::blue);
    const QString picture = home.path() + "/big.png";
    ASSERT_TRUE(big.save(picture));
    DuplicatePreview preview;
    preview.setPath(picture);
    EXPECT_TRUE(preview.showsPicture());
    // Nothing was written at this path. The picture shown before must go instead of staying under
    // the new path.
    preview.setPath(home.path() + "/broken.jpg");
    EXPECT_FALSE(preview.showsPicture());
    // One byte over the limit is the smallest size that has to be refused.
    writeTestFile(home.path() + "/huge.png", QByteArray(DuplicatePreview::kLargestDecodedBytes + 1, 'x'));
    preview.setPath(home.path() + "/huge.png");
    EXPECT_FALSE(preview.showsPicture());
}

// The page over the real core bridge in a temporary home.
class DuplicatesEndToEndTest : public BridgeClientTest {
  protected:
    // Keeps the temporary files of the bridge program inside the test's own home.
    ScopedEnvironment temporaryFolder_{"TMPDIR", home_.path() + "/tmp"};
    // Without this variable the trash lies in its default place, .local/share/Trash below the
    // home, where the test looks for the file.
    ScopedEnvironment dataHome_{"XDG_DATA_HOME", std::nullopt};
};

TEST_F(DuplicatesEndToEndTest, TheDownloadsCopyGoesToTheTrashAndTheOriginalStays) {
    // The variable only names the folder; it still has to be created.
    QDir().mkpath(home_.path() + "/tmp");
    const QString original = home_.path() + "/Movies/clip.mov";
    const QString copy = home_.path() + "/Downloads/clip.mov";
    // Equal size and equal content are what make the two files duplicates.
    writeTestFile(original, QByteArray(4096, 'v'));
    writeTestFile(copy, QByteArray(4096, 'v'));
    // The temporary home lies below /tmp, which makes both paths transient: the
    // older file is the original then.
    QFile older(original);
    // Qt sets a file's time only while the file is open. Three days back makes it clearly older
    // than the copy, which was written just now.
    ASSERT_TRUE(older.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        older.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    older.close();
    const QString program = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
    ASSERT_TRUE(QFile::exists(program));
    // This constructor takes a function that yields the command line, so the real program found
    // beside the test binary is run.
    const BridgeClients clients(journal_, exclusions_, [program] { return QStringList{program}; });
    // Accepts whatever dialog comes and picks the trash where there is a mode to pick.
    const DialogPresenter toTrash = [](QDialog* dialog) -> QCoro::Task<int> {
        if (auto* modes = qobject_cast<DuplicateModeDialog*>(dialog))
            modes->pick(DuplicateRemovalMode::trash);
        dialog->deleteLater();
        co_return QDialog::Accepted;
    };
    DuplicatesPage page(clients.duplicates, exclusions_, toTrash);
    page.start();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.session().state().loading; }));
    // The test stops here if the pair was not found, since the steps below use group 0.
    ASSERT_EQ(page.session().visibleGroups().size(), 1);
    EXPECT_EQ(page.session().orderedPaths(0).first(), original);
    page.session().toggleVisibleCopies();
    blockingWait(page.removeDuplicates());
    // Lets the session finish loading after the removal before the disk is checked.
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.session().state().loading; }));
    EXPECT_TRUE(QFile::exists(original));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(QFile::exists(home_.path() + "/.local/share/Trash/files/clip.mov"));
    EXPECT_TRUE(journal().filter("duplicates:trash|").size() == 1) << journal().join('\n').toStdString();
}

}  // namespace
