/*
 * Runs the update dialog against a server on this machine and reads the outcome from its state,
 * labels and buttons. A test publishes a manifest, and where needed a package, then opens the
 * dialog, which starts a check by itself unless it is given a finished result. The event loop runs
 * until neither a check nor a download is under way, and the main button or the session leads to
 * the next step. A separate first test covers the composed texts, whose pieces are translated
 * while inserted values stay as they are.
 */
#include "ui/pages/updates/update_dialog.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QPushButton>
#include <QToolButton>
#include <nlohmann/json.hpp>

#include "domain/updates/application_version.h"
#include "domain/updates/update_service.h"
#include "event_loop_wait.h"
#include "l10n/app_locale_scope.h"
#include "local_update_server.h"
#include "qt_printers.h"
#include "temporary_home.h"
#include "ui/components/app_text.h"
#include "ui/components/composed_text.h"

namespace {

using nlohmann::json;

TEST(ComposedText, TranslatesPiecesAndKeepsValues) {
    QWidget window;
    // The window owns the scope, and shownIn finds the language through the window it is given.
    new AppLocaleScope(&window, QStringLiteral("English"));
    const QString host = QStringLiteral("updates.kalvor-ravirov.com");
    const ComposedText line = ComposedText(QStringLiteral("Загрузка выполняется только с ")).addValue(host);
    EXPECT_EQ(line.source(), QStringLiteral("Загрузка выполняется только с ") + host);
    EXPECT_EQ(line.shownIn(&window), QStringLiteral("Downloads only from ") + host);

    // The host is named a second time as a value, so it comes through unchanged while the sentence
    // around it is translated.
    const ComposedText refusal =
        ComposedText(QStringLiteral("Обновление заблокировано. "))
            .addWithValues(QStringLiteral("Обновление заблокировано: разрешён только HTTPS-сервер ") + host +
                               QLatin1Char('.'),
                           {host});
    EXPECT_TRUE(refusal.shownIn(&window).endsWith(QLatin1Char(' ') + host + QLatin1Char('.')))
        << refusal.shownIn(&window).toStdString();
    // Both Russian pieces begin with this stem, so either one left untranslated would be found.
    EXPECT_FALSE(refusal.shownIn(&window).contains(QStringLiteral("Обнов")));
}

class UpdateDialogTest : public ::testing::Test {
  protected:
    // Members are built in the order of their declaration, so server_ must stay above service_,
    // which asks it for the server here.
    UpdateDialogTest()
        : service_(server_.server(), ReleaseVersion::ofThisBuild(), UpdateInstallContext{},
                   std::chrono::seconds(10)) {}

    // Digest and size are taken from the given package, so the manifest always matches it. The
    // package itself is not served: the test does that, and may serve other bytes on purpose.
    void serveRelease(const QString& version, const QByteArray& package) {
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex());
        // The JSON library turns a list of pairs that start with a string into an object, which
        // explains the depth of the braces.
        const json manifest = {{"version", version.toStdString()},
                               {"build", 1},
                               {"platforms",
                                {{"macos",
                                  {{"url", server_.url(QStringLiteral("/files/update.dmg")).toStdString()},
                                   {"sha256", digest.toStdString()},
                                   {"sizeBytes", package.size()}}}}}};
        server_.serve(QStringLiteral("/ravirov/update.json"), QByteArray::fromStdString(manifest.dump()));
    }

    static QString message(const UpdateDialog& dialog) {
        return dialog.findChild<AppText*>(QStringLiteral("statusMessage"))->text();
    }
    static QPushButton* mainButton(const UpdateDialog& dialog) {
        return dialog.findChild<QPushButton*>(QStringLiteral("mainButton"));
    }
    // The value is looked up inside its own tile, as its object name says nothing about which
    // metric it belongs to.
    static QString latestVersion(const UpdateDialog& dialog) {
        return dialog.findChild<QWidget*>(QStringLiteral("latestVersion"))
            ->findChild<AppText*>(QStringLiteral("metricValue"))
            ->text();
    }
    // This also holds when nothing has begun, so it may be waited for only after a check or
    // download was started. The dialog is already checking when its constructor returns.
    static bool settled(const UpdateDialog& dialog) {
        return !dialog.state().checking() && !dialog.state().downloading();
    }

    LocalUpdateServer server_;
    TemporaryHome home_;
    const UpdateService service_;
};

TEST_F(UpdateDialogTest, PreparedCurrentResultIsShownWithoutARequest) {
    UpdateInfo info;
    info.version = QString::fromLatin1(applicationVersion);
    info.newer = false;
    // The prepared result takes the place of the check that the constructor would otherwise start.
    UpdateDialog dialog(service_, info);
    EXPECT_FALSE(dialog.state().checking());
    EXPECT_EQ(message(dialog), QStringLiteral("Установлена актуальная версия Kalvor Ravirov."));
    EXPECT_EQ(mainButton(dialog)->text(), QStringLiteral("Проверить снова"));
    EXPECT_TRUE(mainButton(dialog)->isEnabled());
    // A request sent by mistake gets time to reach the server before the list is examined.
    runEventLoopFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(UpdateDialogTest, ChecksDownloadsAndOffersTheInstall) {
    const QByteArray package(300 * 1024, 'p');
    serveRelease(QStringLiteral("9.0.0"), package);
    server_.serve(QStringLiteral("/files/update.dmg"), package);

    UpdateDialog dialog(service_);
    // These checks come before the event loop runs, while no answer can have been handled yet.
    EXPECT_TRUE(dialog.state().checking());
    EXPECT_EQ(latestVersion(dialog), QStringLiteral("Проверка…"));
    EXPECT_FALSE(mainButton(dialog)->isEnabled());
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));
    EXPECT_EQ(latestVersion(dialog), QStringLiteral("9.0.0"));
    EXPECT_EQ(message(dialog),
              QStringLiteral("Доступна версия 9.0.0. Файл будет загружен и проверен внутри приложения."));
    EXPECT_EQ(mainButton(dialog)->text(), QStringLiteral("Скачать и проверить"));

    mainButton(dialog)->click();
    // The click changes the state at once, and both ways of closing are blocked along with the
    // main button.
    EXPECT_TRUE(dialog.state().downloading());
    EXPECT_EQ(message(dialog), QStringLiteral("Загружаем обновление с 127.0.0.1…"));
    EXPECT_FALSE(mainButton(dialog)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("closeButton"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QToolButton*>(QStringLiteral("crossButton"))->isEnabled());
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));
    ASSERT_TRUE(dialog.state().download.has_value());
    EXPECT_EQ(dialog.state().progress, 1.0);
    EXPECT_EQ(message(dialog),
              QStringLiteral("Обновление загружено. Размер и SHA-256 совпадают с манифестом."));
    EXPECT_EQ(mainButton(dialog)->text(), QStringLiteral("Установить и перезапустить"));

    // The package vanished before the install: the file's place is named.
    const QString file = dialog.state().download->file;
    // Without the file the install cannot start, so the click below takes the failure path. The
    // download stays on offer, and the message tells where the file was kept.
    QFile::remove(file);
    mainButton(dialog)->click();
    EXPECT_EQ(message(dialog), QStringLiteral("Не удалось запустить обновление. Файл сохранён: ") + file);
    EXPECT_EQ(mainButton(dialog)->text(), QStringLiteral("Установить и перезапустить"));
}

TEST_F(UpdateDialogTest, FailedDownloadOffersTheDownloadAgain) {
    const QByteArray package(300 * 1024, 'p');
    serveRelease(QStringLiteral("9.0.0"), package);
    UpdateDialog dialog(service_);
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));

    QByteArray corrupted = package;
    // One byte changes and the length stays, so the size still matches the manifest and the digest
    // alone reveals the damage.
    corrupted[10] = 'x';
    server_.serve(QStringLiteral("/files/update.dmg"), corrupted);
    dialog.session().downloadAndVerify();
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));
    // The failed download leaves no file and no progress behind, so the button offers the download
    // again and not the install.
    EXPECT_EQ(dialog.state().progress, 0.0);
    EXPECT_FALSE(dialog.state().download.has_value());
    EXPECT_EQ(
        message(dialog),
        QStringLiteral("Обновление заблокировано. SHA-256 загруженного файла не совпадает с манифестом."));
    EXPECT_EQ(mainButton(dialog)->text(), QStringLiteral("Скачать и проверить"));
    EXPECT_TRUE(mainButton(dialog)->isEnabled());
}

// A failed check knows no latest version, whatever an earlier check found.
TEST_F(UpdateDialogTest, FailedCheckClearsTheOfferAndTheLatestVersion) {
    // The manifest names the running version, so the first check succeeds without an offer. The
    // package serves only to fill in the digest and the size.
    serveRelease(QString::fromLatin1(applicationVersion), "x");
    UpdateDialog dialog(service_);
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));
    EXPECT_FALSE(dialog.state().newer);

    // The same path now answers with an error status, so the second check fails although the first
    // one went well.
    server_.serve(QStringLiteral("/ravirov/update.json"), "{}", {{"status", 503}});
    mainButton(dialog)->click();
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));
    EXPECT_FALSE(dialog.state().newer);
    // The result of the first check is dropped too; otherwise the tile would go on showing a
    // version that this check did not confirm.
    EXPECT_FALSE(dialog.state().info.has_value());
    EXPECT_EQ(latestVersion(dialog), QStringLiteral("Нет данных"));
    EXPECT_EQ(message(dialog),
              QStringLiteral("Не удалось проверить обновления. Сервер обновлений вернул ошибку."));
    EXPECT_EQ(mainButton(dialog)->text(), QStringLiteral("Проверить снова"));
}

TEST_F(UpdateDialogTest, AFailedCheckSaysSoOnce) {
    // The JSON breaks off in the middle. The message is the general sentence alone, with no second
    // one that repeats the failure.
    server_.serve(QStringLiteral("/ravirov/update.json"), "{\"version\": ");
    UpdateDialog dialog(service_);
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));
    EXPECT_EQ(message(dialog), QStringLiteral("Не удалось проверить обновления."));
}

TEST_F(UpdateDialogTest, CannotBeClosedWhileDownloading) {
    const QByteArray package(300 * 1024, 'p');
    serveRelease(QStringLiteral("9.0.0"), package);
    // The transfer pauses after 1000 of 307200 bytes, so it is still under way when the test tries
    // to close the dialog.
    server_.serve(QStringLiteral("/files/update.dmg"), package, {{"stall_after", 1000}});
    UpdateDialog dialog(service_);
    dialog.show();
    ASSERT_TRUE(runEventLoopUntil([&] { return settled(dialog); }));
    dialog.session().downloadAndVerify();
    // In Qt the Escape key ends in reject and the window's own close button in close, so both ways
    // out are tried.
    dialog.reject();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.state().downloading());
    // The stalled transfer resumes and ends before the dialog goes, so no
    // network thread is left working while the process exits.
    EXPECT_TRUE(runEventLoopUntil([&] { return !dialog.state().downloading(); }));
}

}  // namespace
