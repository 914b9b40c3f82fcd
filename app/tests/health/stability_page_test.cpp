/*
 * Checks how crash and panic findings are filtered by age, grouped and put into words, and how the
 * stability page shows them. The first tests call StabilityOverview directly with made-up
 * findings; the page tests open a StabilityPage on a service that answers from memory. Ages are
 * counted back from one fixed moment, which the page also gets as its clock, so the results do not
 * depend on the day of the run. A page test has to call openPage() before cards(), because it
 * creates the page that cards() searches and returns once the first collection has ended.
 */
#include "ui/pages/health/stability_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <stdexcept>

#include "contrast.h"
#include "domain/health/stability_overview.h"
#include "event_loop_wait.h"
#include "qt_printers.h"
#include "scoped_environment.h"
#include "shown_texts.h"
#include "temporary_home.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/app_theme.h"
#include "ui/components/message_bar.h"
#include "ui/pages/health/stability_views.h"

namespace {

using namespace std::chrono;

// Answers a fixed report, or fails when it has none.
class FixedStabilityService : public StabilityService {
  public:
    explicit FixedStabilityService(std::optional<StabilityReport> report) : report_(std::move(report)) {}
    // As a coroutine it hands the exception to whoever awaits the task instead of throwing at the
    // call. A stored report is copied out, so a repeated collection gets the same findings.
    QCoro::Task<StabilityReport> collect() const override {
        if (!report_) throw std::runtime_error("reports could not be read");
        co_return *report_;
    }

  private:
    std::optional<StabilityReport> report_;
};

// Noon in local time, because finding() writes local times without a zone. With both sides local,
// an age of two days means the same in every time zone.
const system_clock::time_point kNow =
    system_clock::time_point(milliseconds(QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch()));

// Builds a finding aged in whole days before kNow: 2 gives the time 2026-03-18T12:00:00.000. The
// id is made from the application, kind-independent, and the time, so two findings with the same
// application and age share one id. A "panic" is critical; other kinds, "restart" included, are
// errors.
StabilityFinding finding(const QString& application, const QString& kind, int daysOld) {
    const QString time =
        QDateTime::fromMSecsSinceEpoch(duration_cast<milliseconds>(kNow.time_since_epoch()).count())
            .addDays(-daysOld)
            .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const QString path = "/Users/a/Library/Logs/DiagnosticReports/" + application + "-" + time + ".ips";
    return {path + ":1",
            application,
            kind,
            "macOS DiagnosticReports",
            time,
            path,
            kind == "panic" ? "critical" : "error"};
}

StabilityReport reportOf(const QList<StabilityFinding>& findings,
                         const QString& note = "Показаны метаданные.") {
    return {"os-readonly", findings, note};
}

class StabilityPageTest : public ::testing::Test {
  protected:
    // Without a report the service fails, which is how a test reaches the unavailable screen. The
    // clock has to be kNow, or the findings would age with the calendar and drop out of their
    // periods. The wait uses EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that
    // returns a value.
    StabilityPage& openPage(std::optional<StabilityReport> report) {
        service_ = std::make_unique<FixedStabilityService>(std::move(report));
        page_ = std::make_unique<StabilityPage>(*service_, [] { return kNow; });
        page_->resize(1100, 900);
        page_->show();
        page_->start();
        EXPECT_TRUE(runEventLoopUntil([this] { return !page_->state().loading; }));
        return *page_;
    }

    // Pending events are handled first, so that a change just made has reached the widgets. Cards
    // that exist but are hidden inside the page are left out; visibility is judged relative to the
    // page, not to the screen.
    QList<StabilityFindingCard*> cards() const {
        QCoreApplication::processEvents();
        QList<StabilityFindingCard*> shown;
        for (StabilityFindingCard* card : page_->findChildren<StabilityFindingCard*>()) {
            if (card->isVisibleTo(page_.get())) shown.append(card);
        }
        return shown;
    }

    // The page is built on the service, so the service is declared first and is destroyed last.
    std::unique_ptr<FixedStabilityService> service_;
    std::unique_ptr<StabilityPage> page_;
};

// A time that cannot be read gives no age, so such a finding stays in each period rather than
// vanish. With ages of 2, 10 and 40 days, "1d" leaves just the unreadable one, "7d" adds A, "30d"
// adds B and "all" adds C.
TEST(StabilityOverview, PeriodsKeepRecentFindingsAndUnreadableTimes) {
    StabilityFinding unreadable = finding("Odd", "crash", 0);
    unreadable.time = "yesterday";
    const QList<StabilityFinding> findings = {finding("A", "crash", 2), finding("B", "crash", 10),
                                              finding("C", "crash", 40), unreadable};
    const QList<std::pair<QString, qsizetype>> cases = {{"1d", 1}, {"7d", 2}, {"30d", 3}, {"all", 4}};
    for (const auto& [period, count] : cases) {
        EXPECT_EQ(StabilityOverview::findingsForPeriod(findings, period, kNow).size(), count)
            << period.toStdString();
    }
}

// The title counts groups, not findings. Two panics of K form one group and give the singular
// title, with the crash beside them left unmentioned. A panic of K and a restart of W are two
// groups, hence "2". Crashes reach the title when there is no restart group.
TEST(StabilityOverview, SummaryTitleCountsRestartGroups) {
    using StabilityOverview::groups;
    const struct {
        QList<StabilityFinding> findings;
        const char* russian;
        const char* english;
    } cases[] = {
        {{finding("K", "panic", 1), finding("K", "panic", 2), finding("A", "crash", 1)},
         "Обнаружен аварийный перезапуск",
         "Crash restart detected"},
        {{finding("K", "panic", 1), finding("W", "restart", 2)},
         "Обнаружено аварийных перезапусков: 2",
         "Crash restarts detected: 2"},
        {{finding("A", "crash", 1)}, "Обнаружен один сбой приложения", "One application crash detected"},
        {{finding("A", "crash", 1), finding("B", "crash", 1)},
         "Сбоев приложений: 2",
         "Application crashes: 2"},
    };
    // The Russian text is the source of the template and the English one is derived from it, so
    // the number has to come out right in both.
    for (const auto& [findings, russian, english] : cases) {
        const SentenceTemplate title = StabilityOverview::summaryTitle(groups(findings));
        EXPECT_EQ(title.source(), QString::fromUtf8(russian));
        EXPECT_EQ(title.in("English"), QString::fromUtf8(english));
    }
}

// The title depends on words inside the note, and "read TIMEOUT" shows that capitals do not
// matter. A note without a known word, such as the one about the home folder, gets the general
// title.
TEST(StabilityOverview, NotesPickTheirUnavailableRows) {
    const QList<std::pair<QString, QString>> cases = {
        {"Access denied", "Журнал событий временно недоступен"},
        {"Service stopped", "Служба журнала событий Windows недоступна"},
        {"read TIMEOUT", "Чтение журналов заняло слишком много времени"},
        {"Не удалось определить домашний каталог пользователя.", "Данные стабильности недоступны"},
    };
    for (const auto& [note, title] : cases) {
        EXPECT_EQ(StabilityOverview::unavailableState(note).title, title) << note.toStdString();
    }
    EXPECT_EQ(StabilityOverview::unavailableState("").detail, "Повторите чтение системных журналов.");
}

// The page opens on a period that holds the finding of 2 days but not the one of 10. Each later
// check follows setPeriod() without waiting for a collection, so the cards have to come from the
// report already held.
TEST_F(StabilityPageTest, PeriodsFilterTheStoredReportWithoutCollectingAgain) {
    StabilityPage& page =
        openPage(reportOf({finding("A", "crash", 2), finding("B", "crash", 10), finding("C", "crash", 40)}));
    EXPECT_EQ(cards().size(), 1);
    page.setPeriod("30d");
    EXPECT_EQ(cards().size(), 2);
    page.setPeriod("all");
    EXPECT_EQ(cards().size(), 3);
    page.setPeriod("1d");
    // All three findings are older than a day. The empty list then has to say that earlier events
    // exist, so that it is not taken for a report without findings.
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(shownTexts(&page).contains("За сутки проблем не найдено"));
    EXPECT_TRUE(
        shownTexts(&page).contains("Более ранние события сохранены, но не попали в выбранный период."));
}

// Both panics share application and kind, so they become one group: the title stays singular while
// the card counts two events.
TEST_F(StabilityPageTest, RepeatedPanicsShowOneCardWithTheRepetitionTag) {
    StabilityPage& page = openPage(reportOf({finding("Kernel", "panic", 1), finding("Kernel", "panic", 3)}));
    ASSERT_EQ(cards().size(), 1);
    const QStringList texts = shownTexts(&page);
    EXPECT_TRUE(texts.contains("Обнаружен аварийный перезапуск"));
    EXPECT_TRUE(texts.contains("Kernel — 2 событий"));
    EXPECT_FALSE(cards().first()->isExpanded());

    // The texts are gathered again after opening the card, because the first list is a snapshot of
    // what was shown while it was closed.
    cards().first()->setExpanded(true);
    const QStringList expanded = shownTexts(&page);
    EXPECT_TRUE(expanded.contains("Повторилось 2 раза"));
    EXPECT_TRUE(expanded.contains("Требует внимания"));
    EXPECT_TRUE(
        expanded.contains("Повторяющиеся panic требуют проверки обновлений и совместимости периферии."));
}

// The source and path under an expanded card, after a switch to either theme.
TEST_F(StabilityPageTest, TheTechnicalDetailsStayReadableInBothThemes) {
    StabilityPage& page = openPage(reportOf({finding("Safari", "crash", 1)}));
    ASSERT_EQ(cards().size(), 1);
    cards().first()->setExpanded(true);
    // The label is looked up once, before the loop, so it has to survive both palette changes.
    const auto* technical = page.findChild<QLabel*>("stabilityTechnical");
    ASSERT_NE(technical, nullptr);
    for (const bool dark : {true, false}) {
        page.setPalette(AppTheme::forMode(dark).palette());
        QCoreApplication::processEvents();
        // A label scrolled or clipped out of view would leave the contrast check measuring other
        // pixels, so the test stops here.
        ASSERT_FALSE(technical->visibleRegion().isEmpty());
        // The picture is taken from the page, not from the label, so that it includes the
        // background painted behind the text. The commonest colour counts as that background, and
        // the strongest contrast against it stands for the text.
        const QImage image = page.grab(QRect(technical->mapTo(&page, QPoint()), technical->size())).toImage();
        const QColor background = commonestColour(image, image.rect());
        EXPECT_GE(strongestContrast(image, image.rect(), background), 4.5) << (dark ? "dark" : "light");
    }
}

// A refresh, from the button, a pull or the session, keeps the cards of the
// groups that did not change, the chosen period, the opened card, the scroll
// position and the focus.
TEST_F(StabilityPageTest, ARefreshKeepsTheCardsTheChoicesTheScrollPositionAndTheFocus) {
    // Twelve different applications give twelve groups and so twelve cards, enough to overflow a
    // page 500 high. Ages run up to 12 days, which is why the period is widened to "30d" below.
    QList<StabilityFinding> findings;
    for (int day = 1; day <= 12; ++day) findings.append(finding("App" + QString::number(day), "crash", day));
    StabilityPage& page = openPage(reportOf(findings));
    page.resize(1100, 500);
    page.setPeriod("30d");
    ASSERT_EQ(cards().size(), 12);
    cards().at(3)->setExpanded(true);
    QScrollBar* bar = page.resultList()->verticalScrollBar();
    // A scroll bar clamps its value to its range; with a shorter list the position 200 could not
    // be set, let alone kept.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    page.resultList()->setFocus();
    // These are pointers, so the later comparison demands the same widgets in the same order, not
    // just cards that look alike.
    const QList<StabilityFindingCard*> before = cards();

    page.refreshButton()->click();
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().loading; }));
    // Sends the state already shown through the session once more; this path must not rebuild the
    // cards either.
    page.session().showState(page.state());

    EXPECT_EQ(cards(), before);
    EXPECT_TRUE(cards().at(3)->isExpanded());
    EXPECT_EQ(page.periodBox()->currentData().toString(), "30d");
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(QApplication::focusWidget(), page.resultList());

    // Turning the wheel on upwards at the top of the list collects once more.
    bar->setValue(0);
    int collections = 0;
    // A change is also possible when a collection ends, so a change counts as a start only if it
    // leaves the page loading.
    QObject::connect(&page.session(), &StabilitySession::changed, &page, [&page, &collections] {
        if (page.state().loading) ++collections;
    });
    QWidget* viewport = page.resultList()->viewport();
    // Each event is one wheel notch, 120 upwards, while the bar already stands at 0. Four of them
    // in a row must lead to one collection, not four.
    for (int notch = 0; notch < 4; ++notch) {
        const QPointF at(200, 100);
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    EXPECT_EQ(collections, 1);
    ASSERT_TRUE(runEventLoopUntil([&page] { return !page.state().loading; }));
    EXPECT_EQ(cards(), before);
}

// The text of the exception appears as the detail below the general title. Loading has to end and
// the button has to stay enabled, or the user could not try again.
TEST_F(StabilityPageTest, AFailedCollectionShowsTheUnavailableScreenWithItsText) {
    StabilityPage& page = openPage(std::nullopt);
    EXPECT_FALSE(page.state().loading);
    const QStringList texts = shownTexts(&page);
    EXPECT_TRUE(texts.contains("Данные стабильности недоступны"));
    EXPECT_TRUE(texts.contains("reports could not be read"));
    EXPECT_TRUE(page.refreshButton()->isEnabled());
}

// The update settings opener under a test root: missing, or a script exiting
// with the given status.
TEST_F(StabilityPageTest, AnOpenerThatIsMissingOrFailsShowsTheRedNotice) {
    const QList<std::pair<std::optional<int>, bool>> cases = {{std::nullopt, true}, {1, true}, {0, false}};
    for (const auto& [exitStatus, notice] : cases) {
        QTemporaryDir root;
        if (exitStatus) {
            const QString opener = root.path() + "/usr/bin/open";
            writeTestFile(opener, "#!/bin/sh\nexit " + QByteArray::number(*exitStatus) + "\n");
            // The script needs the execute permission to be started; without it even the case with
            // status 0 would end as a failure.
            QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Declared after the folder, so the variable is given up before the folder is removed.
        const ScopedEnvironment rootVariable("KALVOR_TEST_SYSTEM_ROOT", root.path());
        StabilityPage& page = openPage(reportOf({finding("A", "crash", 1)}));

        bool done = false;
        // The lambda captures nothing and takes references as parameters, because the closure is
        // gone after this statement while the coroutine may still be waiting. Both referenced
        // objects outlast the wait for the flag below.
        [](StabilityPage& shown, bool& finished) -> QCoro::Task<> {
            co_await shown.openSystemUpdates();
            finished = true;
        }(page, done);
        ASSERT_TRUE(runEventLoopUntil([&done] { return done; }));

        const MessageBar* bar = MessageBar::shownOver(&page);
        // A failure message prints -1 for the case where the opener is missing.
        ASSERT_EQ(bar != nullptr, notice) << exitStatus.value_or(-1);
        if (notice) {
            EXPECT_EQ(bar->text(), "Не удалось открыть обновления системы.");
            EXPECT_EQ(bar->kind(), MessageBar::Kind::Failure);
        }
    }
}

}  // namespace
