/*
 * Checks the installer window and the text files through which it exchanges data with the
 * installation. The first tests cover the parsing and the messages alone. The others drive
 * InstallerLauncher through its session, with a clock, a program start and an exit that the
 * fixture replaces by its own members. Choices go out to one file, with a progress file created
 * beside it; a progress file written by the test comes in, is read on opening and then polled, and
 * ends up in the state and the labels.
 */
#include "ui/pages/updates/installer_launcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "contrast.h"
#include "domain/updates/installer_files.h"
#include "event_loop_wait.h"
#include "qt_printers.h"
#include "temporary_home.h"
#include "ui/components/app_text.h"

namespace {

using namespace std::chrono_literals;

TEST(InstallerFiles, DiagnosticSuffixKeepsOnlyPlainCharacters) {
    struct Case {
        const char* code;
        const char* detail;
        const char* suffix;
    };
    // The two parts are cleaned differently. In the code each character other than a Latin letter,
    // digit, dot, dash or underscore becomes an underscore, so "disk full/quota" gives
    // disk_full_quota and six Cyrillic letters give six underscores. In the detail such characters
    // are dropped, so "5 GB" gives 5GB. A detail with nothing left, such as " (?) ", takes the
    // colon with it.
    const Case cases[] = {
        {"E42", "Access denied (5)", "[E42: Accessdenied5]"},
        {"E42", "", "[E42]"},
        {"E42", " (?) ", "[E42]"},
        {"disk full/quota", "5 GB", "[disk_full_quota: 5GB]"},
        {"v1.2-rc_3", "a.b-c_d", "[v1.2-rc_3: a.b-c_d]"},
        {"Ошибка", "Отказано", "[______]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installerDiagnosticSuffix(QString::fromUtf8(c.code), QString::fromUtf8(c.detail)),
                  QString::fromUtf8(c.suffix))
            << c.code;
    }
}

TEST(InstallerFiles, ProgressFileMessages) {
    struct Case {
        const char* file;
        const char* failure;
    };
    // A failure code outranks the message. Without a code the trimmed message is shown, unless it
    // consists of question marks and spaces alone, which counts as unreadable and gives the
    // general sentence. Question marks among real letters do no harm.
    const Case cases[] = {
        {"phase=failed\nfailure_code=E42\nfailure_detail=Access denied (5)\nmessage=ignored",
         "Не удалось завершить установку. Запустите Setup ещё раз. [E42: Accessdenied5]"},
        {"phase=failed\nmessage=  Диск переполнен  ", "Диск переполнен"},
        {"phase=failed\nmessage=?? ?????", "Не удалось завершить установку. Запустите Setup ещё раз."},
        {"phase=failed\nmessage=Что? Где?", "Что? Где?"},
        {"phase=failed", "Не удалось завершить установку. Запустите Setup ещё раз."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInstallerProgress(c.file).failureMessage(), QString::fromUtf8(c.failure)) << c.file;
    }
    // Spaces around the equals sign are trimmed. A line with an empty key and a line without an
    // equals sign are skipped, and neither spoils the values read before them.
    const InstallerProgress warned = parseInstallerProgress(
        "phase = completed\nwarning_code=E7\nwarning_detail=sensor (driver)\n=x\nbroken\n");
    EXPECT_TRUE(warned.completed());
    // The warning passes through the same cleaning as a failure, so "sensor (driver)" ends as
    // sensordriver.
    EXPECT_EQ(warned.warningMessage(),
              QStringLiteral("Kalvor Ravirov установлен. Температура CPU: недоступна [E7: sensordriver]"));
    // A repeated key takes its last value, so the phase ends as completed. Arguments are split at
    // runs of spaces, which leaves two entries and no empty ones.
    const InstallerProgress plain =
        parseInstallerProgress("launch_args=  --a   b \nphase=installing\nphase=completed");
    EXPECT_TRUE(plain.completed());
    EXPECT_FALSE(plain.warningMessage().has_value());
    EXPECT_FALSE(plain.launchTarget.has_value());
    EXPECT_EQ(plain.launchArguments, (QStringList{"--a", "b"}));
    // An empty file is no error: the phase falls back to installing, as if the work had just
    // begun.
    EXPECT_EQ(parseInstallerProgress("").phase, QStringLiteral("installing"));
}

// A launcher whose clock, exit and program starts the test controls.
class InstallerLauncherTest : public ::testing::Test {
  protected:
    // The callbacks hold a pointer to the fixture, so a launcher must not outlive the test body.
    // The poll interval keeps its default unless a test sets it.
    InstallerEnvironment environment() {
        InstallerEnvironment result;
        result.clock = [this] { return now_; };
        // Each start is kept as one string, the program and its arguments joined by spaces, and
        // reported as successful; no process is created.
        result.startDetached = [this](const QString& program, const QStringList& arguments) {
            started_.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
            return true;
        };
        // The exit is merely counted, so the test goes on after the launcher has finished.
        result.exitApplication = [this] { ++exits_; };
        return result;
    }

    QString path(const QString& name) const { return folder_.filePath(name); }
    // The mode is set explicitly because the reader refuses a file that others may write, and the
    // umask of the test run could otherwise decide the outcome.
    void writeProgress(const QString& file, const QByteArray& text) {
        writeTestFile(file, text);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }
    // The label must exist under this name: findChild returns null for an unknown one, and the
    // result is used at once.
    static QString textOf(const InstallerLauncher& launcher, const char* name) {
        return launcher.findChild<AppText*>(QString::fromLatin1(name))->text();
    }

    TemporaryHome home_;
    QTemporaryDir folder_;
    // Time moves only when a test adds to it, so two minutes can pass without waiting.
    std::chrono::system_clock::time_point now_ =
        std::chrono::system_clock::time_point(std::chrono::hours(1000));
    QStringList started_;
    int exits_ = 0;
};

TEST_F(InstallerLauncherTest, WritesTheExactChoicesFileForEitherMode) {
    struct Case {
        bool portable;
        QByteArray expected;
    };
    // Both cases get the same changes: shortcuts for all users are switched on and autostart is
    // toggled from on to off. Install mode writes them beside the untouched defaults, while
    // portable mode writes zero for all four options.
    const Case cases[] = {
        {false, "mode=install\ndesktop=1\nall_users_shortcuts=1\nautostart=0\nimport=1\n"},
        {true, "mode=portable\ndesktop=0\nall_users_shortcuts=0\nautostart=0\nimport=0\n"},
    };
    for (const auto& c : cases) {
        const QString choices = path(c.portable ? "portable.txt" : "install.txt");
        InstallerLauncher launcher(choices, std::nullopt, environment());
        launcher.show();
        launcher.session().setOption(InstallerSession::Option::AllUsersShortcuts, true);
        launcher.session().toggleOption(InstallerSession::Option::Autostart);
        // The mode is changed after the options, so the zeros show that portable drops choices
        // already made.
        if (c.portable) launcher.session().selectMode(false);
        launcher.session().continueInstallation();
        EXPECT_EQ(readTestFile(choices), c.expected);
        // The progress file takes the name of the choices file plus ".progress" and starts in the
        // preparing phase, which the window shows at once.
        EXPECT_EQ(readTestFile(choices + ".progress"), "phase=preparing\n");
        EXPECT_TRUE(launcher.state().showingProgress);
        EXPECT_EQ(launcher.state().phase, QStringLiteral("preparing"));
        EXPECT_EQ(textOf(launcher, "heading"), QStringLiteral("Устанавливаем Kalvor Ravirov"));
    }
}

TEST_F(InstallerLauncherTest, ReturningToInstallRestoresTheDefaultsAndPortableIgnoresToggles) {
    InstallerLauncher launcher(path("choices"), std::nullopt, environment());
    // This choice is meant to be lost: going to portable and back brings the default, not the last
    // pick.
    launcher.session().setOption(InstallerSession::Option::DesktopShortcut, false);
    launcher.session().selectMode(false);
    // Portable has already cleared this option, so a toggle that still worked would turn it on.
    launcher.session().toggleOption(InstallerSession::Option::ImportSettings);
    EXPECT_FALSE(launcher.state().importSettings);
    launcher.session().selectMode(true);
    EXPECT_TRUE(launcher.state().desktopShortcut);
    EXPECT_FALSE(launcher.state().allUsersShortcuts);
    EXPECT_TRUE(launcher.state().autostart);
    EXPECT_TRUE(launcher.state().importSettings);
}

// The launch options Portable leaves out are shown unavailable, yet readable.
TEST_F(InstallerLauncherTest, OptionsPortableLeavesOutStayReadable) {
    InstallerLauncher launcher(path("choices"), std::nullopt, environment());
    launcher.resize(700, 720);
    launcher.session().selectMode(false);
    launcher.show();
    QCoreApplication::processEvents();
    const QImage image = launcher.grab().toImage();
    const QStringList optionTexts = {"Создать ярлык на рабочем столе",
                                     "Создать ярлыки для всех пользователей терминала",
                                     "Запускать вместе с Windows", "Импортировать настройки при наличии"};
    int options = 0;
    for (const AppText* text : launcher.findChildren<AppText*>()) {
        if (!optionTexts.contains(text->text())) continue;
        ++options;
        // The image shows the whole launcher, so the label's rectangle is moved into the
        // launcher's coordinates.
        const QRect area(text->mapTo(&launcher, QPoint()), text->size());
        // Letters cover less of the rectangle than the background does, so the commonest colour is
        // taken as the ground.
        const QColor ground = commonestColour(image, area);
        EXPECT_GE(strongestContrast(image, area, ground), 4.5) << text->text().toStdString();
    }
    // Without this count a reworded option would be skipped by the loop and the test would pass
    // without measuring it.
    EXPECT_EQ(options, 4);
}

TEST_F(InstallerLauncherTest, WithoutAChoicesFileNothingIsPrepared) {
    // Neither file is named, so there is nowhere to write the choices. The window stays on the
    // choice page with an error and is not left busy.
    InstallerLauncher launcher(std::nullopt, std::nullopt, environment());
    launcher.show();
    launcher.session().continueInstallation();
    EXPECT_FALSE(launcher.state().showingProgress);
    EXPECT_FALSE(launcher.state().busy);
    EXPECT_EQ(textOf(launcher, "choiceError"),
              QStringLiteral("Не удалось подготовить установку. Запустите Setup ещё раз."));
}

TEST_F(InstallerLauncherTest, CompletedProgressFinishesByItselfAfter700Milliseconds) {
    const QString progress = path("progress");
    writeProgress(progress, "phase=installing\n");
    // The local variable hides the method of the same name, hence the explicit this.
    auto environment = this->environment();
    environment.pollInterval = 20ms;
    InstallerLauncher launcher(std::nullopt, progress, environment);
    launcher.show();
    EXPECT_TRUE(launcher.state().showingProgress);
    // The installing phase stands for a fixed fraction, and its label is a text; a percentage
    // appears once the phase is completed.
    EXPECT_EQ(launcher.state().progressValue, 0.72);
    EXPECT_EQ(textOf(launcher, "progressLabel"), QStringLiteral("Выполняется установка…"));

    // The file is complete from here on, so the finish comes no sooner than
    // the delay after this point.
    QElapsedTimer sinceCompleted;
    sinceCompleted.start();
    writeProgress(progress, "phase=completed\n");
    ASSERT_TRUE(runEventLoopUntil([&] { return launcher.state().completed; }));
    EXPECT_EQ(textOf(launcher, "heading"), QStringLiteral("Kalvor Ravirov установлен"));
    EXPECT_EQ(textOf(launcher, "progressLabel"), QStringLiteral("100%"));
    ASSERT_TRUE(runEventLoopUntil([&] { return exits_ > 0; }, 5s));
    // Timers may fire a little early.
    EXPECT_GE(sinceCompleted.elapsed(), 650);
    EXPECT_EQ(exits_, 1);
    EXPECT_TRUE(started_.isEmpty()) << "no launch target was named";
}

TEST_F(InstallerLauncherTest, WarningKeepsTheWindowOpenUntilFinished) {
    const QString progress = path("progress");
    writeProgress(progress, "phase=completed\nwarning_code=E7\nwarning_detail=no sensor\n");
    InstallerLauncher launcher(std::nullopt, progress, environment());
    launcher.show();
    // No event loop has run yet, so the file was already read while the window opened and not by a
    // later poll.
    ASSERT_TRUE(launcher.state().completed);
    EXPECT_EQ(textOf(launcher, "progressWarning"),
              QStringLiteral("Kalvor Ravirov установлен. Температура CPU: недоступна [E7: nosensor]"));
    // This outlasts the 700 milliseconds after which a run without a warning finishes by itself,
    // so such a timer would show here.
    runEventLoopFor(900ms);
    EXPECT_EQ(exits_, 0);
    launcher.session().finish();
    EXPECT_EQ(exits_, 1);
}

TEST_F(InstallerLauncherTest, MissingProgressFileShowsTheNoticeAfter120Seconds) {
    auto environment = this->environment();
    environment.pollInterval = 10ms;
    InstallerLauncher launcher(std::nullopt, path("never-written"), environment);
    launcher.show();
    // One second short of the limit; the 50 milliseconds that follow leave room for several polls
    // at 10 milliseconds, so an early notice would be caught.
    now_ += 119s;
    runEventLoopFor(50ms);
    EXPECT_FALSE(launcher.state().errorMessage.has_value());
    // Now 121 seconds have passed since the start, which is over the limit.
    now_ += 2s;
    ASSERT_TRUE(runEventLoopUntil([&] { return launcher.state().errorMessage.has_value(); }, 1s));
    EXPECT_EQ(textOf(launcher, "progressError"),
              QStringLiteral("Установка всё ещё выполняется. Не закрывайте это окно."));
}

TEST_F(InstallerLauncherTest, FailureStopsPollingWithItsMessage) {
    const QString progress = path("progress");
    writeProgress(progress, "phase=failed\nfailure_code=E42\nfailure_detail=Access denied (5)\n");
    InstallerLauncher launcher(std::nullopt, progress, environment());
    launcher.show();
    // A failure takes the progress back to zero instead of leaving it where the work stopped.
    EXPECT_EQ(launcher.state().progressValue, 0.0);
    EXPECT_EQ(textOf(launcher, "line"), QStringLiteral("Установка не завершилась."));
    EXPECT_EQ(
        textOf(launcher, "progressError"),
        QStringLiteral("Не удалось завершить установку. Запустите Setup ещё раз. [E42: Accessdenied5]"));
    // A failure is final for this window: a launcher that went on polling could pick up the new
    // phase during the wait.
    writeProgress(progress, "phase=completed\n");
    runEventLoopFor(600ms);
    EXPECT_FALSE(launcher.state().completed) << "polling stopped";
}

TEST_F(InstallerLauncherTest, ProgressFilesOthersCouldHaveWrittenAreIgnored) {
    const QString progress = path("progress");
    writeProgress(progress, "phase=completed\n");
    // The content is valid, so the write permission for others is the sole reason for the refusal.
    QFile::setPermissions(progress,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    EXPECT_FALSE(readInstallerProgressFile(progress).has_value());

    // Writing again restores the accepted mode, so that only the foreign owner differs below.
    // Giving a file to another user normally takes root rights, and without them the assertion
    // ends the test here.
    writeProgress(progress, "phase=completed\n");
    ASSERT_EQ(::chown(QFile::encodeName(progress).constData(), 65534, 65534), 0);
    EXPECT_FALSE(readInstallerProgressFile(progress).has_value());

    const QString link = path("link");
    // The target is created after the link and is accepted under its own name, so the second
    // refusal is due to the link itself.
    QFile::link(path("real"), link);
    writeProgress(path("real"), "phase=completed\n");
    EXPECT_FALSE(readInstallerProgressFile(link).has_value());
    EXPECT_TRUE(readInstallerProgressFile(path("real")).has_value());
}

TEST_F(InstallerLauncherTest, StartsOnlyTheInstalledApplication) {
    const QString executable =
        home_.path() + QStringLiteral("/Applications/Kalvor Ravirov.app/Contents/MacOS/Kalvor Ravirov");
    writeTestFile(executable, "#!/bin/sh\n");
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The bundle has the same name and is executable too, but lies outside the Applications folder
    // of the home, so the place decides and not the name.
    const QString elsewhere = path("Kalvor Ravirov.app/Contents/MacOS/Kalvor Ravirov");
    writeTestFile(elsewhere, "#!/bin/sh\n");
    QFile::setPermissions(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Case {
        QString target;
        bool starts;
    };
    for (const Case& c : {Case{executable, true}, Case{elsewhere, false}, Case{"/bin/sh", false}}) {
        // One fixture serves all three cases, so the records of the previous one must be cleared
        // first.
        started_.clear();
        exits_ = 0;
        const QString progress = path("progress");
        // The warning keeps the window from finishing by itself, which leaves finish to the test.
        // The two spaces between the arguments must not produce an empty argument.
        writeProgress(progress, "phase=completed\nwarning_code=W\nlaunch_target=" + c.target.toUtf8() +
                                    "\nlaunch_args=--first-run  --quiet\n");
        InstallerLauncher launcher(std::nullopt, progress, environment());
        launcher.show();
        launcher.session().finish();
        if (c.starts) {
            EXPECT_EQ(started_, QStringList{c.target + QStringLiteral(" --first-run --quiet")});
            EXPECT_EQ(exits_, 1);
        } else {
            EXPECT_TRUE(started_.isEmpty()) << c.target.toStdString();
            // A refused target leaves the window open and usable, with the message in it, instead
            // of exiting without a word.
            EXPECT_EQ(exits_, 0);
            EXPECT_FALSE(launcher.state().busy);
            EXPECT_EQ(
                textOf(launcher, "progressError"),
                QStringLiteral("Программа установлена, но не запустилась. Откройте её через меню «Пуск» "
                               "или из выбранной папки."));
        }
    }
}

TEST_F(InstallerLauncherTest, WithoutCheckNowFinishingStartsNothing) {
    const QString executable =
        home_.path() + QStringLiteral("/Applications/Kalvor Ravirov.app/Contents/MacOS/Kalvor Ravirov");
    writeTestFile(executable, "#!/bin/sh\n");
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The preceding test shows that this target would be started, so the missing start can come
    // only from the option switched off below.
    writeProgress(path("progress"),
                  "phase=completed\nwarning_code=W\nlaunch_target=" + executable.toUtf8() + "\n");
    InstallerLauncher launcher(std::nullopt, path("progress"), environment());
    launcher.show();
    launcher.session().setStartAfterFinishing(false);
    launcher.session().finish();
    EXPECT_TRUE(started_.isEmpty());
    // Declining the start affects the program alone; the installer still exits.
    EXPECT_EQ(exits_, 1);
}

}  // namespace
