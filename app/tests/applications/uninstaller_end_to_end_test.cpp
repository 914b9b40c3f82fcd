// From the uninstaller page to the Trash: an application bundle and its cache
// removed over the real core bridge in a temporary home.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <memory>
#include <optional>

#include "bridge/bridge_runner.h"
#include "bridge_client_test.h"
#include "domain/journal/journal_recorder.h"
#include "event_loop_wait.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "ui/pages/applications/uninstaller_page.h"

namespace {

// The identifier equals the name of the cache folder the test creates, and the name Foo is what
// the page must show once the bundle is found.
const QByteArray fooInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>CFBundleIdentifier</key><string>com.example.foo</string>
  <key>CFBundleName</key><string>Foo</string>
</dict>
</plist>
)";

class UninstallerEndToEndTest : public BridgeClientTest {
  protected:
    // The result is compared as text with the locations the bridge reports, so RELATIVE goes in
    // without a leading slash.
    QString home(const QString& relative) const { return home_.path() + '/' + relative; }

    // The bridge's temporary folder and Trash lie in the temporary home too.
    ScopedEnvironment temporaryFolder_{"TMPDIR", home_.path() + "/tmp"};
    // With no XDG_DATA_HOME the Trash falls back to .local/share under the home folder, which is
    // where the test looks for it.
    ScopedEnvironment dataHome_{"XDG_DATA_HOME", std::nullopt};
};

TEST_F(UninstallerEndToEndTest, RemovingAllTracesMovesTheBundleAndItsCacheToTheTrash) {
    writeTestFile(home("Applications/Foo.app/Contents/Info.plist"), fooInfo);
    // The 5000 bytes are read back from the Trash at the end, so the cache has to arrive there
    // with its contents whole.
    writeTestFile(home("Library/Caches/com.example.foo/thumbs.db"), QByteArray(5000, 'c'));
    const QString bridge = QCoreApplication::applicationDirPath() + "/kalvor_ravirov_core_bridge";
    // The bridge is expected beside the test binary; without this check its absence would only
    // show later, as a scan that finds nothing.
    ASSERT_TRUE(QFile::exists(bridge));
    const BridgeRunner runner(journalRecorder(journal_),
                              processBridgeTransport([bridge] { return QStringList{bridge}; }));

    QStringList dialogs;
    // Stands in for the user: it presses the button whose object name matches and hands back the
    // dialog's result. The result is read before the dialog is deleted, because the presenter owns
    // the dialog by then. A dialog without that button is still recorded, and its result is
    // returned unchanged.
    const DialogPresenter removeAllTraces = [&dialogs](QDialog* dialog) -> QCoro::Task<int> {
        dialogs.append(dialog->objectName());
        if (auto* confirm = dialog->findChild<QPushButton*>("Удалить все следы")) confirm->click();
        const int result = dialog->result();
        delete dialog;
        co_return result;
    };
    UninstallerPage page(std::make_shared<ApplicationService>(runner), removeAllTraces);
    page.resize(1200, 800);
    page.show();
    page.start();
    // Starting the page returns before its work is done, so the test polls the state until no
    // scan, plan, signature or operation is running.
    const auto idle = [&page] {
        const UninstallerPageState& state = page.state();
        return !state.scanning && !state.planning && !state.signatureLoading && !state.busy;
    };
    ASSERT_TRUE(runEventLoopUntil(idle));
    ASSERT_TRUE(page.state().selected.has_value()) << page.state().errorMessage.value_or("").toStdString();
    EXPECT_EQ(page.state().selected->name, QString("Foo"));
    ASSERT_TRUE(page.state().plan.has_value()) << page.state().errorMessage.value_or("").toStdString();
    QStringList residuals;
    for (const ApplicationResidual& residual : page.state().plan->residuals)
        residuals.append(residual.location);
    EXPECT_TRUE(residuals.contains(home("Library/Caches/com.example.foo")))
        << residuals.join(", ").toStdString();

    blockingWait(page.uninstall(true));
    // The uninstall is followed by a new scan, so the page has to settle a second time.
    ASSERT_TRUE(runEventLoopUntil(idle));
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_FALSE(page.state().errorMessage.has_value())
        << page.state().errorMessage.value_or("").toStdString();

    EXPECT_FALSE(QFile::exists(home("Applications/Foo.app")));
    EXPECT_FALSE(QFile::exists(home("Library/Caches/com.example.foo")));
    const QString trash = home(".local/share/Trash");
    EXPECT_EQ(folderEntries(trash + "/files"), QStringList({"Foo.app", "com.example.foo"}));
    EXPECT_EQ(readTestFile(trash + "/files/com.example.foo/thumbs.db"), QByteArray(5000, 'c'));
    // The Trash keeps one .trashinfo record for each entry in its files folder, named after that
    // entry.
    EXPECT_EQ(folderEntries(trash + "/info"),
              QStringList({"Foo.app.trashinfo", "com.example.foo.trashinfo"}));

    // The uninstall is journalled, then the page lists the applications again.
    ASSERT_TRUE(runEventLoopUntil([this] { return journal().size() >= 2; }));
    const QStringList lines = journal();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("applications:uninstall|completed|"))
        << lines.join("\n").toStdString();
    // Foo was the only application in the temporary home, so the second scan counts 0.
    EXPECT_TRUE(lines.last().startsWith("applications:scan|read_only|0 ")) << lines.join("\n").toStdString();
}

}  // namespace
