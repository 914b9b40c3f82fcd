/*
 * Checks that the about page shows the same version the update check compares with, and that its
 * developer name and button respond. The first test feeds a local server with manifests made from
 * the text on the page, so a wrong label would break the comparison. The second changes the
 * language on a live page.
 */
#include "ui/pages/settings/about_page.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPushButton>
#include <nlohmann/json.hpp>

#include "domain/updates/update_service.h"
#include "l10n/app_locale_scope.h"
#include "platform/blocking_wait.h"
#include "qt_printers.h"
#include "local_update_server.h"
#include "ui/components/app_text.h"

namespace {

// The name must belong to an AppText inside the page, because the search result is used without a
// null check.
QString shown(const QWidget& page, const char* name) {
    return page.findChild<AppText*>(QString::fromLatin1(name))->displayedText();
}

TEST(AboutPage, ShowsTheVersionTheUpdateCheckComparesAgainst) {
    LocalUpdateServer server;
    const UpdateService service(server.server());
    AboutPage page([] {});
    const QString version = shown(page, "version");
    EXPECT_EQ(version, service.runningRelease().version);

    // A manifest of the shown version offers only a later build of it.
    const auto check = [&](std::int64_t build) {
        // The version equals the running one, so the build number alone decides whether the
        // release is newer.
        const nlohmann::json manifest = {{"version", version.toStdString()},
                                         {"build", build},
                                         {"platforms",
                                          {{"macos",
                                            {{"url", server.url(QStringLiteral("/p.dmg")).toStdString()},
                                             {"sha256", std::string(64, 'a')},
                                             {"sizeBytes", 1}}}}}};
        server.serve(QStringLiteral("/ravirov/update.json"), QByteArray::fromStdString(manifest.dump()));
        return blockingWait(service.check()).newer;
    };
    // An equal build is no update, while one build higher is.
    EXPECT_FALSE(check(service.runningRelease().build));
    EXPECT_TRUE(check(service.runningRelease().build + 1));
}

TEST(AboutPage, DeveloperNameFollowsTheLanguageAndTheButtonChecks) {
    QWidget window;
    // The scope and the page are children of the window, which deletes them when it goes out of
    // scope.
    auto* scope = new AppLocaleScope(&window);
    int checks = 0;
    auto* page = new AboutPage([&checks] { ++checks; }, &window);
    EXPECT_EQ(shown(*page, "developer"),
              AppLocaleScope::developerLegalNameForLanguage(QStringLiteral("Русский")));
    // The page is not built again, so its label has to follow the change by itself.
    scope->setLanguage(QStringLiteral("English"));
    EXPECT_EQ(shown(*page, "developer"),
              AppLocaleScope::developerLegalNameForLanguage(QStringLiteral("English")));
    page->findChild<QPushButton*>(QStringLiteral("checkForUpdates"))->click();
    // click() emits the signal synchronously, so the callback has already run and no event loop is
    // needed.
    EXPECT_EQ(checks, 1);
}

}  // namespace
