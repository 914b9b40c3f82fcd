/*
 * Runs the extension scan, the store and manager actions and the export against files laid out in
 * a temporary home. Manifests are written under the browsers' real folder names, and the scan
 * result is then compared by id, order, trust text and store address. The two actions that would
 * start a program are pointed at a temporary system root, so the tests decide what can be found
 * there.
 */
#include "domain/browsers/browser_extension_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "temporary_home.h"

namespace {

using nlohmann::json;

// The home is declared before the service, so it exists first and is removed last.
class BrowserExtensionServiceTest : public ::testing::Test {
  protected:
    QString support(const QString& relative) const {
        return home_.path() + QStringLiteral("/Library/Application Support/") + relative;
    }

    void manifest(const QString& folder, const json& contents) {
        writeTestFile(support(folder) + QStringLiteral("/manifest.json"),
                      QByteArray::fromStdString(contents.dump()));
    }

    // The pointer leads into SCAN, so it is valid only while SCAN lives unchanged; null means that
    // the id was not found.
    const BrowserExtension* find(const BrowserExtensionScan& scan, const QString& id) const {
        for (const BrowserExtension& extension : scan.items) {
            if (extension.extensionId == id) return &extension;
        }
        return nullptr;
    }

    TemporaryHome home_;
    BrowserExtensionService service_;
};

TEST_F(BrowserExtensionServiceTest, ManifestRulesOfTheLastVersionFolderByPath) {
    // The folders are ordered as text: "1.10.0_0" and "1.9.0_0" first differ at '1' against '9',
    // so 1.9.0_0 comes last and is the one read, although 1.10 is the higher version.
    manifest("Google/Chrome/Default/Extensions/abc/1.10.0_0", {{"name", "Newer by version"}});
    json permissions = json::array();
    for (int index = 0; index < 50; ++index) permissions.push_back("perm" + std::to_string(index));
    permissions.push_back(json::object());
    // Each field takes a fallback or cleaning rule: the unresolved message name gives way to the
    // id, the version is trimmed, and an author that is an object gives way to the homepage.
    manifest("Google/Chrome/Default/Extensions/abc/1.9.0_0",
             {{"name", "__MSG_appName__"},
              {"version", " 1.9 "},
              {"author", {{"email", "a@example.test"}}},
              {"homepage_url", "https://publisher.example"},
              {"permissions", permissions},
              {"optional_permissions", {"perm3", "extra1", "extra2"}},
              {"host_permissions", {json::object(), json::object()}}});
    const BrowserExtensionScan scan = service_.scan();
    EXPECT_EQ(scan.source, QString("filesystem-read-only"));
    ASSERT_EQ(scan.items.size(), 1);
    const BrowserExtension& found = scan.items.first();
    EXPECT_EQ(found.name, QString("abc"));
    EXPECT_EQ(found.version, QString("1.9"));
    EXPECT_EQ(found.publisher, QString("https://publisher.example"));
    // 40 of the 50 names in permissions plus extra1 and extra2 make 42. The repeated perm3 is not
    // counted again, and entries that are objects add nothing.
    EXPECT_EQ(found.permissions.size(), 42);
    EXPECT_EQ(found.permissions.last(), QString("extra2"));
    EXPECT_EQ(found.storeUrl, QString("https://chromewebstore.google.com/detail/abc"));
    EXPECT_EQ(found.trust, QString("Есть официальный магазин"));
    EXPECT_GT(found.modifiedAtMs, 0);
}

TEST_F(BrowserExtensionServiceTest, RootsOfEveryBrowserAreFound) {
    // Opera keeps Extensions directly in its own folder, while Chrome and Edge keep it in a
    // profile folder.
    manifest("com.operasoftware.Opera/Extensions/operaext/1.0_0", {{"name", "Opera one"}});
    manifest("Google/Chrome/Profile 7/Extensions/chromeext/2.0_0", {{"name", "Chrome one"}});
    manifest("Microsoft Edge/Default/Extensions/edgeext/1_0", {{"name", "Edge one"}});
    manifest("Firefox/Profiles/p1.default/addon@x", {{"name", "Firefox one"}});
    // The content is no real archive, so these entries can only come from the file names. The id
    // drops a lower-case ".xpi" but keeps "Tab.XPI" whole.
    writeTestFile(support("Firefox/Profiles/p1.default/Tab.XPI"), "zip");
    writeTestFile(support("Firefox/Profiles/p2/extensions/tab.xpi"), "zip");
    const BrowserExtensionScan scan = service_.scan();

    QStringList ids;
    for (const BrowserExtension& extension : scan.items)
        ids.append(extension.browser + '/' + extension.extensionId);
    // Grouped by browser in alphabetical order, although the Opera folder was written first.
    EXPECT_EQ(ids, QStringList({"Firefox/addon@x", "Firefox/Tab.XPI", "Firefox/tab",
                                "Google Chrome/chromeext", "Microsoft Edge/edgeext", "Opera/operaext"}));
    EXPECT_EQ(find(scan, "Tab.XPI")->trust, QString("Требует проверки"));
    // The profile path is the Profiles folder itself, not p1.default, in which the file lies.
    EXPECT_EQ(find(scan, "Tab.XPI")->profilePath, support("Firefox/Profiles"));
    EXPECT_EQ(find(scan, "edgeext")->storeUrl,
              QString("https://microsoftedge.microsoft.com/addons/detail/edgeext"));
    // Without a known store address the trust text says that the source is unconfirmed.
    for (const char* untrusted : {"operaext", "addon@x"}) {
        EXPECT_TRUE(find(scan, untrusted)->storeUrl.isEmpty()) << untrusted;
        EXPECT_EQ(find(scan, untrusted)->trust, QString("Источник не подтверждён")) << untrusted;
    }
}

TEST_F(BrowserExtensionServiceTest, WithoutHomeNothingIsScanned) {
    // A readable extension is in place first, so an empty result is due to the missing HOME and
    // not to an empty disk.
    manifest("Google/Chrome/Default/Extensions/abc/1_0", {{"name", "x"}});
    const ScopedEnvironment noHome("HOME", std::nullopt);
    EXPECT_TRUE(service_.scan().items.isEmpty());
}

TEST_F(BrowserExtensionServiceTest, PipeOrOversizedManifestGivesNothingAndTheScanEnds) {
    const QString pipeFolder = support("Google/Chrome/Default/Extensions/piped/1_0");
    QDir().mkpath(pipeFolder);
    // Opening a pipe for reading blocks until a writer appears, and none ever does here: a scan
    // that simply opened it would never return.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipeFolder + "/manifest.json").constData(), 0600), 0);
    const QString bigFolder = support("Google/Chrome/Default/Extensions/big/1_0");
    // The name alone fills 1 MiB and the JSON around it adds 12 bytes, which puts the file just
    // over 1 MiB.
    writeTestFile(bigFolder + "/manifest.json", "{\"name\": \"" + QByteArray(1024 * 1024, 'a') + "\"}");
    // An ordinary extension next to the two bad ones shows that they are skipped without ending
    // the scan.
    manifest("Google/Chrome/Default/Extensions/plain/1_0", {{"name", "Plain"}});
    const BrowserExtensionScan scan = service_.scan();
    ASSERT_EQ(scan.items.size(), 1);
    EXPECT_EQ(scan.items.first().extensionId, QString("plain"));
}

TEST_F(BrowserExtensionServiceTest, StoreOpensOnlyOfficialAddresses) {
    QTemporaryDir system;
    const ScopedEnvironment root("KALVOR_TEST_SYSTEM_ROOT", system.path());
    const QString log = system.path() + "/opened";
    // This script takes the place of the system's open command. It logs the number of arguments
    // and then each one on its own line, so the log shows exactly how it was called.
    writeTestFile(system.path() + "/usr/bin/open",
                  "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> '" + log.toUtf8() + "'\n");
    // The script can't be started without the execute permission.
    QFile::setPermissions(system.path() + "/usr/bin/open", QFile::ReadOwner | QFile::ExeOwner);

    BrowserExtension opera;
    opera.browser = "Opera";
    opera.extensionId = "operaext";
    try {
        blockingWait(service_.openStore(opera));
        ADD_FAILURE() << "an Opera entry was opened";
    } catch (const BrowserExtensionServiceException& error) {
        EXPECT_EQ(error.message(), QString("Официальный магазин для этого расширения не подтверждён."));
    }
    // The log appears with the first start of the script, so its absence proves that the refusal
    // came before any program ran.
    EXPECT_FALSE(QFile::exists(log));

    BrowserExtension chrome;
    chrome.browser = "Google Chrome";
    chrome.storeUrl = "https://chromewebstore.google.com/detail/abc";
    blockingWait(service_.openStore(chrome));
    // The leading 1 shows that the address was passed as a single argument.
    EXPECT_EQ(readTestFile(log), QByteArray("1\nhttps://chromewebstore.google.com/detail/abc\n"));
}

TEST_F(BrowserExtensionServiceTest, ManagerWithoutTheBrowserNamesIt) {
    QTemporaryDir system;
    // The root is an empty folder, so no Firefox can be found under it.
    const ScopedEnvironment root("KALVOR_TEST_SYSTEM_ROOT", system.path());
    BrowserExtension firefox;
    firefox.browser = "Firefox";
    try {
        service_.openManager(firefox);
        ADD_FAILURE() << "a missing browser was started";
    } catch (const BrowserExtensionServiceException& error) {
        EXPECT_EQ(error.message(),
                  QString("Не найден Firefox. Откройте браузер вручную и выберите меню «Расширения»."));
    }
}

TEST_F(BrowserExtensionServiceTest, ExportWritesTheScanAsIndentedJson) {
    BrowserExtensionScan scan;
    BrowserExtension extension;
    extension.browser = "Opera";
    extension.name = "One";
    extension.permissions = {"tabs"};
    scan.items.append(extension);
    // The test doesn't create the out folder; the export has to.
    const QString path = home_.path() + "/out/list.json";
    EXPECT_EQ(service_.exportScan(scan, path), path);
    const QByteArray written = readTestFile(path);
    // The source text is the default of a new scan, as none was set. "source" stands before
    // "items", so the keys are not sorted by name.
    EXPECT_TRUE(written.startsWith(
        "{\n  \"source\": \"filesystem-read-only\",\n  \"items\": [\n    {\n      \"browser\""));
    EXPECT_FALSE(written.endsWith('\n'));
    EXPECT_EQ(json::parse(written.toStdString())["items"][0]["permissions"], json({"tabs"}));
}

}  // namespace
