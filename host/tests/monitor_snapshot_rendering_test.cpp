/*
 * Feeds snapshots to the controller and compares what its cards and status then say. A base
 * snapshot describes a healthy machine, each case overrides a few of its keys, and the visible
 * parts of a card are copied into a plain value for comparison. Two things carry over between
 * snapshots, the previous network counters and the result of a memory release, so order and clock
 * matter in those tests. A snapshot without usable figures must change the status alone. The last
 * tests show the panel and count layout and paint events, to prove that an update touches no more
 * than it has to.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "event_count.h"
#include "event_loop_wait.h"
#include "fake_repeating_timer.h"
#include "monitor/monitor_format.h"
#include "monitor/monitor_metric_view.h"
#include "monitor/monitor_panel_controller.h"
#include "monitor/monitor_progress_view.h"
#include "monitor/monitor_status_view.h"
#include "pending_monitor_answers.h"
#include "qt_printers.h"

namespace {

using namespace std::chrono_literals;

constexpr qint64 kGiB = 1073741824;

// A machine with figures on every card, as the application sends it.
QVariantMap machine() {
    return {
        {"source", "core"},
        {"timestamp_ms", qint64{1'700'000'000'000}},
        {"disk_name", ""},
        {"disk_total_bytes", qint64{500'107'862'016}},
        {"disk_available_bytes", qint64{245'107'862'016}},
        {"memory_total_bytes", 16 * kGiB},
        {"memory_available_bytes", 6 * kGiB},
        {"cpu_percent", 12.0},
        {"trash_bytes", qint64{0}},
        {"network_received_bytes", qint64{1'000'000}},
        {"network_sent_bytes", qint64{2'000'000}},
        {"network_name", ""},
    };
}

// Keys can be replaced or added but not removed, so a case about a missing figure relies on
// machine() not having it.
QVariantMap machineWith(const QVariantMap& changes) {
    QVariantMap snapshot = machine();
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        snapshot.insert(change.key(), change.value());
    }
    return snapshot;
}

QVariantList consumers(const QStringList& names, qint64 memoryBytes = 0) {
    QVariantList list;
    for (const QString& name : names) list.append(QVariantMap{{"name", name}, {"memory_bytes", memoryBytes}});
    return list;
}

// What a card shows.
struct Card {
    QString title;
    QString value;
    QString note;
    bool barVisible = true;
    double fraction = 0.0;
};

Card shown(const MonitorMetricView& card) {
    // isHidden() reports whether the bar itself was hidden. isVisible() would be false for every
    // bar here, because most tests never show the panel around it.
    return {card.titleLabel()->text(), card.valueLabel()->text(), card.noteLabel()->text(),
            !card.progress()->isHidden(), card.progress()->fraction()};
}

void expectCard(const Card& actual, const Card& expected) {
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.value, expected.value);
    EXPECT_EQ(actual.note, expected.note);
    EXPECT_EQ(actual.barVisible, expected.barVisible);
    // The fractions come from floating-point divisions, so they are compared with a small
    // tolerance and not bit by bit.
    EXPECT_NEAR(actual.fraction, expected.fraction, 1e-9);
}

// A panel whose clock the test moves.
class RenderingTest : public ::testing::Test {
  protected:
    RenderingTest()
        : controller_(std::make_unique<FakeRepeatingTimer>(std::make_shared<FakeTimerState>()),
                      [this] { return now_; }) {}
    ~RenderingTest() override { monitor::setTextSettings(monitor::textSettingsFor({})); }

    QString statusTitle() const { return controller_.status()->titleLabel()->text(); }
    QString statusText() const { return controller_.status()->detailLabel()->text(); }

    std::chrono::system_clock::time_point now_{std::chrono::seconds(1'800'000'000)};
    MonitorPanelController controller_;
};

struct VerdictCase {
    const char* name;
    QVariantMap changes;
    bool healthy;
};

TEST_F(RenderingTest, VerdictWeighsTheProcessorAndTheFreeDiskShare) {
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Healthy needs a processor below 85 and more than 8 % of the disk free; both limits already
    // count as bad. A disk without a size is left out of the verdict. Not-a-number fails every
    // comparison, so it must end as unhealthy: a check written as "85 or more is bad" would let it
    // through.
    const std::vector<VerdictCase> cases = {
        {"84.9 % with 9 % free",
         {{"cpu_percent", 84.9}, {"disk_total_bytes", qint64{100}}, {"disk_available_bytes", qint64{9}}},
         true},
        {"85.0 %", {{"cpu_percent", 85.0}}, false},
        {"exactly 8 % free",
         {{"cpu_percent", 40.0}, {"disk_total_bytes", qint64{100}}, {"disk_available_bytes", qint64{8}}},
         false},
        {"no disk size, a calm processor", {{"disk_total_bytes", qint64{0}}, {"cpu_percent", 40.0}}, true},
        {"no disk size, a busy processor", {{"disk_total_bytes", qint64{0}}, {"cpu_percent", 90.0}}, false},
        {"a processor figure that does not compare", {{"cpu_percent", notANumber}}, false},
    };
    for (const VerdictCase& test : cases) {
        SCOPED_TRACE(test.name);
        controller_.apply(machineWith(test.changes));
        EXPECT_EQ(statusTitle(), test.healthy ? "✓  СИСТЕМА В НОРМЕ" : "!  ТРЕБУЕТСЯ ВНИМАНИЕ");
        EXPECT_EQ(statusText(),
                  test.healthy ? "Система работает в нормальном режиме" : "Системе требуется внимание");
    }
}

struct CardCase {
    const char* name;
    QVariantMap changes;
    // A pointer to the getter instead of the card itself, because the table is written without
    // naming a controller object.
    MonitorMetricView* (MonitorPanelController::*card)() const;
    Card expected;
};

TEST_F(RenderingTest, CardsShowTheirFigures) {
    // Total less available: 500107862016 - 245107862016 = 255000000000 bytes, about 0.51 of the
    // disk.
    const double usedDisk = 255'000'000'000.0 / 500'107'862'016.0;
    const double infinity = std::numeric_limits<double>::infinity();
    // Text and bar are limited separately. A processor at 120 keeps its figure but fills the bar
    // only to 1.0, and 37.5 is shown as 38 while the bar stays at 0.375. Battery and temperatures
    // are cut, not rounded: 80.6 gives 80 % and a bar of 0.8, and 63.7 gives 63°C. The Trash bar
    // is full at 5 GiB, so 2.5 GiB is half and 10 GiB is still 1.0. A temperature sent as text
    // counts as missing, and negative free space is shown as zero.
    const std::vector<CardCase> cases = {
        {"disk with its temperature",
         {{"storage_temperature_celsius", qint64{41}}},
         &MonitorPanelController::disk,
         {"СИСТЕМНЫЙ ДИСК", "228 ГБ свободно", "SSD/HDD: 41°C · из 466 ГБ", true, usedDisk}},
        {"named disk without a temperature",
         {{"disk_name", "Macintosh HD"}, {"storage_temperature_celsius", "41"}},
         &MonitorPanelController::disk,
         {"MACINTOSH HD", "228 ГБ свободно", "из 466 ГБ", true, usedDisk}},
        {"disk fuller than its size",
         {{"disk_total_bytes", qint64{1024}}, {"disk_available_bytes", qint64{-5000}}},
         &MonitorPanelController::disk,
         {"СИСТЕМНЫЙ ДИСК", "0 Б свободно", "из 1.0 КБ", true, 1.0}},
        {"memory without consumers",
         {},
         &MonitorPanelController::memory,
         {"ПАМЯТЬ · 16.0 ГБ", "6.0 ГБ доступно", "Доступно системе: 6.0 ГБ", true, 0.625}},
        {"three memory consumers",
         {{"memory_consumers", consumers({"Safari", "Xcode", "Mail"}, kGiB)}},
         &MonitorPanelController::memory,
         {"ПАМЯТЬ · 16.0 ГБ", "6.0 ГБ доступно", "Используют: Safari 1.0 ГБ\nXcode 1.0 ГБ", true, 0.625}},
        {"no battery",
         {},
         &MonitorPanelController::battery,
         {"БАТАРЕЯ", "Нет батареи", "Стационарное питание", true, 0.0}},
        {"charging battery",
         {{"battery_percent", qint64{80}}, {"battery_charging", true}},
         &MonitorPanelController::battery,
         {"БАТАРЕЯ", "80%", "Идёт зарядка", true, 0.8}},
        {"battery consumers while charging",
         {{"battery_percent", qint64{80}},
          {"battery_charging", true},
          {"battery_consumers", consumers({"Safari", "Xcode", "Mail"})}},
         &MonitorPanelController::battery,
         {"БАТАРЕЯ", "80%", "Оценка по нагрузке CPU: Safari · Xcode", true, 0.8}},
        {"battery on its own",
         {{"battery_percent", 80.6}, {"battery_charging", false}},
         &MonitorPanelController::battery,
         {"БАТАРЕЯ", "80%", "Оценка расхода по приложениям недоступна", true, 0.8}},
        {"half-full Trash",
         {{"trash_bytes", qint64{2'684'354'560}}},
         &MonitorPanelController::trash,
         {"КОРЗИНА", "2.5 ГБ", "Можно безопасно проверить", true, 0.5}},
        {"10 GiB in the Trash",
         {{"trash_bytes", 10 * kGiB}},
         &MonitorPanelController::trash,
         {"КОРЗИНА", "10.0 ГБ", "Можно безопасно проверить", true, 1.0}},
        {"empty Trash",
         {{"trash_bytes", qint64{0}}},
         &MonitorPanelController::trash,
         {"КОРЗИНА", "0 Б", "Корзина пуста", true, 0.0}},
        {"a half rounds away from zero",
         {{"cpu_percent", 37.5}},
         &MonitorPanelController::cpu,
         {"ПРОЦЕССОР", "38% загрузки", "Температура CPU: недоступна", true, 0.375}},
        {"below a half rounds down",
         {{"cpu_percent", 37.4}, {"cpu_temperature_celsius", 63.7}},
         &MonitorPanelController::cpu,
         {"ПРОЦЕССОР", "37% загрузки", "Температура CPU: 63°C", true, 0.374}},
        {"over 100 %",
         {{"cpu_percent", 120.0}, {"cpu_thermal_state", "fair"}},
         &MonitorPanelController::cpu,
         {"ПРОЦЕССОР", "120% загрузки", "Температурный режим CPU: умеренно повышенный", true, 1.0}},
        {"critical thermal state",
         {{"cpu_percent", 5.0}, {"cpu_thermal_state", "critical"}},
         &MonitorPanelController::cpu,
         {"ПРОЦЕССОР", "5% загрузки", "Температурный режим CPU: критическая нагрузка", true, 0.05}},
        {"an unknown thermal state",
         {{"cpu_thermal_state", "hot"}},
         &MonitorPanelController::cpu,
         {"ПРОЦЕССОР", "12% загрузки", "Температура CPU: недоступна", true, 0.12}},
        {"a processor figure beyond any integer",
         {{"cpu_percent", 1e300}},
         &MonitorPanelController::cpu,
         {"ПРОЦЕССОР", "9223372036854775807% загрузки", "Температура CPU: недоступна", true, 1.0}},
        {"a processor figure that is not finite",
         {{"cpu_percent", infinity}},
         &MonitorPanelController::cpu,
         {"ПРОЦЕССОР", "—% загрузки", "Температура CPU: недоступна", true, 1.0}},
        {"named network without counters",
         {{"network_name", "Wi-Fi"},
          {"network_received_bytes", qint64{0}},
          {"network_sent_bytes", qint64{-1}}},
         &MonitorPanelController::network,
         {"СЕТЬ · WI-FI", "Нет данных", "Системные данные недоступны", false, 0.0}},
    };
    for (const CardCase& test : cases) {
        SCOPED_TRACE(test.name);
        // One controller runs through all the cases, so each snapshot also has to clear what the
        // case before it left on the card.
        controller_.apply(machineWith(test.changes));
        expectCard(shown(*(controller_.*test.card)()), test.expected);
    }
}

TEST_F(RenderingTest, PushedLabelsNameTheCardsUpperCased) {
    controller_.setStrings({{"default_disk", "System disk"},
                            {"free", "free"},
                            {"per_second", "/s"},
                            {"bytes", "B"},
                            {"network", "Network"}});
    // 1000 is below 1024, so both sizes stay in bytes and use the pushed "B". The word before the
    // total was not pushed and keeps its default.
    controller_.apply(
        machineWith({{"disk_total_bytes", qint64{1000}}, {"disk_available_bytes", qint64{500}}}));
    expectCard(shown(*controller_.disk()), {"SYSTEM DISK", "500 B free", "из 1000 B", true, 0.5});
    // The network has no name in the base snapshot, so the label stands in for it and appears
    // twice.
    EXPECT_EQ(controller_.network()->titleLabel()->text(), "NETWORK · NETWORK");
    EXPECT_EQ(controller_.network()->valueLabel()->text(), "↓ 0 B/s");
}

struct RateCase {
    const char* name;
    QVariantMap first;
    QVariantMap second;
    QString received;
    QString sent;
};

TEST_F(RenderingTest, NetworkRatesAreMeasuredAgainstThePreviousSnapshot) {
    constexpr qint64 t = 1'700'000'000'000;
    const auto counters = [](qint64 timestamp, qint64 received, qint64 sent) {
        return machineWith({{"timestamp_ms", timestamp},
                            {"network_received_bytes", received},
                            {"network_sent_bytes", sent}});
    };
    // One snapshot alone has no earlier counters, so the card shows zero rates instead of treating
    // the totals as traffic since the start.
    controller_.apply(machine());
    EXPECT_EQ(controller_.network()->valueLabel()->text(), "↓ 0 Б/с")
        << "the first snapshot has nothing to compare";
    EXPECT_EQ(controller_.network()->noteLabel()->text(), "↑ 0 Б/с");

    const qint64 most = std::numeric_limits<qint64>::max();
    // The rate is the growth divided by the seconds between the timestamps: (1456789 - 1000000) /
    // 5 = 91357.8 bytes, or 89.2 КБ/с. If either counter falls, both rates are zero, even though
    // the sent one grew by 7000000. No elapsed time gives zero too, which avoids a division by
    // zero, and so does an earlier snapshot with empty counters. In the last case the difference
    // itself exceeds 64 bits; the result stops at 2^63 bytes, which is 2^23 = 8388608 ТБ.
    const std::vector<RateCase> cases = {
        {"5 s apart", counters(t, 1'000'000, 2'000'000), counters(t + 5000, 1'456'789, 2'000'000),
         "↓ 89.2 КБ/с", "↑ 0 Б/с"},
        {"received counter went backwards", counters(t, 1'000'000, 2'000'000),
         counters(t + 5000, 999'999, 9'000'000), "↓ 0 Б/с", "↑ 0 Б/с"},
        {"clock did not advance", counters(t, 1'000'000, 2'000'000), counters(t, 2'000'000, 3'000'000),
         "↓ 0 Б/с", "↑ 0 Б/с"},
        {"previous snapshot without counters", counters(t, 0, 0), counters(t + 5000, 2'000'000, 3'000'000),
         "↓ 0 Б/с", "↑ 0 Б/с"},
        {"a burst beyond 64 bits a second", counters(t, 1, -most), counters(t + 1, 1, most), "↓ 0 Б/с",
         "↑ 8388608 ТБ/с"},
    };
    for (const RateCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new controller for each case, as the counters remembered from the case before would
        // otherwise be compared with this one's first snapshot.
        MonitorPanelController fresh(
            std::make_unique<FakeRepeatingTimer>(std::make_shared<FakeTimerState>()));
        fresh.apply(test.first);
        fresh.apply(test.second);
        EXPECT_EQ(fresh.network()->valueLabel()->text(), test.received);
        EXPECT_EQ(fresh.network()->noteLabel()->text(), test.sent);
    }
}

TEST_F(RenderingTest, ReleaseResultReplacesTheMemoryNoteUntilItExpires) {
    PendingMonitorAnswers requests;
    controller_.setRequester(requests.requester());
    controller_.releaseMemory();
    requests.answer(QStringLiteral("releaseMemory"), 0, machineWith({{"released_bytes", 512 * 1048576LL}}));
    // Lets the answer be handled. Real time passes here, but the controller's clock stays put, so
    // the 8 seconds are counted from the unchanged now_.
    runEventLoopFor(std::chrono::milliseconds(20));
    EXPECT_EQ(controller_.memory()->noteLabel()->text(), "Освобождено 512 МБ");

    now_ += 5s;
    controller_.apply(machine());
    EXPECT_EQ(controller_.memory()->noteLabel()->text(), "Освобождено 512 МБ") << "3 s before expiry";
    EXPECT_TRUE(controller_.memoryFeedback());

    // Exactly 8 seconds after the release: the end moment itself already counts as expired. The
    // next snapshot both restores the normal note and drops the stored result.
    now_ += 3s;
    controller_.apply(machine());
    EXPECT_EQ(controller_.memory()->noteLabel()->text(), "Доступно системе: 6.0 ГБ");
    EXPECT_FALSE(controller_.memoryFeedback());
}

TEST_F(RenderingTest, SnapshotWithoutFiguresAsksForAttentionAndKeepsTheCards) {
    constexpr qint64 t = 1'700'000'000'000;
    // The Trash gets a size here so that its card differs from an empty one; with the base value
    // of zero, a wrongly applied snapshot would look the same.
    controller_.apply(machineWith({{"timestamp_ms", t}, {"trash_bytes", kGiB}}));
    const std::vector<MonitorMetricView*> cards = {controller_.disk(),    controller_.memory(),
                                                   controller_.battery(), controller_.trash(),
                                                   controller_.cpu(),     controller_.network()};
    std::vector<Card> before;
    for (const MonitorMetricView* card : cards) before.push_back(shown(*card));

    // The application's answer when its own monitor could not read the machine,
    // and the same figures under another source.
    const QVariantMap unavailable{{"source", "unavailable"},
                                  {"timestamp_ms", t + 5000},
                                  {"disk_total_bytes", qint64{0}},
                                  {"memory_total_bytes", qint64{0}},
                                  {"cpu_percent", 0.0},
                                  {"trash_bytes", qint64{0}},
                                  {"network_received_bytes", qint64{0}},
                                  {"network_sent_bytes", qint64{0}}};
    // Either sign is enough to reject a snapshot: both sizes at zero under a normal source, or the
    // source "unavailable" next to full figures. A missing disk size alone does not do it, as the
    // verdict cases show.
    QVariantMap noSizes = machineWith({{"disk_total_bytes", qint64{0}}, {"memory_total_bytes", qint64{0}}});
    const QVariantMap namedUnavailable = machineWith({{"source", "unavailable"}});
    for (const QVariantMap& snapshot : {unavailable, noSizes, namedUnavailable}) {
        controller_.apply(snapshot);
        EXPECT_EQ(statusTitle(), "!  ТРЕБУЕТСЯ ВНИМАНИЕ");
        EXPECT_EQ(statusText(), "Системные данные недоступны");
        for (size_t i = 0; i < cards.size(); ++i) {
            SCOPED_TRACE(i);
            expectCard(shown(*cards[i]), before[i]);
        }
    }

    // The next rates are measured from the last snapshot that had figures.
    controller_.apply(
        machineWith({{"timestamp_ms", t + 10'000}, {"network_received_bytes", qint64{1'913'578}}}));
    EXPECT_EQ(controller_.network()->valueLabel()->text(), "↓ 89.2 КБ/с");
    EXPECT_EQ(statusTitle(), "✓  СИСТЕМА В НОРМЕ");
}

// The panel shown at its size with a first reading, settled.
class ShownPanelTest : public RenderingTest {
  protected:
    ShownPanelTest() {
        controller_.resize(MonitorPanelController::kWidth, MonitorPanelController::kCompactHeight);
        controller_.show();
        controller_.apply(machine());
        // Works off the layout and paint events caused by showing and by the first reading, so
        // that counters created later see only what the test itself triggers.
        runEventLoopFor(20ms);
    }

    std::vector<MonitorMetricView*> cards() const {
        return {controller_.disk(),  controller_.memory(), controller_.battery(),
                controller_.trash(), controller_.cpu(),    controller_.network()};
    }
};

TEST_F(ShownPanelTest, CardsShareThePanelsWidthTwoByTwo) {
    constexpr int inset = 12;
    const int width = controller_.disk()->width();
    for (MonitorMetricView* card : cards()) {
        SCOPED_TRACE(card->titleLabel()->text().toStdString());
        EXPECT_EQ(card->size(), QSize(width, 124));
    }
    // The cards sit inside row widgets, so their own x is relative to the row; mapping to the
    // panel makes the two columns comparable with its edges.
    const auto left = [this](const QWidget* card) { return card->mapTo(&controller_, QPoint(0, 0)).x(); };
    EXPECT_EQ(left(controller_.disk()), inset);
    // Memory is the right-hand card of the first row. The inset on both sides and the gap of 8
    // leave each card half of the rest: for a panel 410 wide, (410 - 24 - 8) / 2 = 189.
    EXPECT_EQ(left(controller_.memory()) + width, MonitorPanelController::kWidth - inset);
    EXPECT_EQ(left(controller_.memory()) - (left(controller_.disk()) + width), 8);
}

// New figures are drawn in their cards; the rows and the panel around them
// keep their layout.
TEST_F(ShownPanelTest, NewFiguresLayOutNothingAroundTheirCards) {
    // A child whose size hint changes normally makes its parent lay itself out again. Counting
    // these requests on the row and on the panel shows whether a new text escaped its card; the
    // counters must exist before apply().
    const EventCount panelLayouts(controller_, QEvent::LayoutRequest);
    const EventCount rowLayouts(*controller_.cpu()->parentWidget(), QEvent::LayoutRequest);
    const EventCount cpuPaints(*controller_.cpu(), QEvent::Paint);
    controller_.apply(machineWith({{"cpu_percent", 57.0}, {"memory_available_bytes", 3 * kGiB}}));
    runEventLoopFor(20ms);

    EXPECT_EQ(controller_.cpu()->valueLabel()->text(), "57% загрузки");
    // At least one, since the number of repaints is up to the toolkit; without this check the
    // zeros below could also mean that nothing was updated.
    EXPECT_GE(cpuPaints.count(), 1);
    EXPECT_EQ(rowLayouts.count(), 0);
    EXPECT_EQ(panelLayouts.count(), 0);
}

TEST_F(ShownPanelTest, TheSameFiguresAgainRepaintNothing) {
    std::vector<std::unique_ptr<EventCount>> paints;
    // Index 0 in the trace is the status view, and 1 to 6 are the cards in the order of cards().
    paints.push_back(std::make_unique<EventCount>(*controller_.status(), QEvent::Paint));
    for (MonitorMetricView* card : cards())
        paints.push_back(std::make_unique<EventCount>(*card, QEvent::Paint));
    // The timestamp and counters are the same as well, so no time has passed and the network rates
    // stay at zero. With a later timestamp and larger counters that card would rightly repaint.
    controller_.apply(machine());
    runEventLoopFor(20ms);
    for (size_t i = 0; i < paints.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paints[i]->count(), 0);
    }
}

}  // namespace
