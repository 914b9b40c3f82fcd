/*
 * Drives a two-ended message channel and the value conversion that limits what it may carry. A
 * call made on one end reaches the handler set on the opposite end, and its ChannelReply comes
 * back as a value, NotImplemented, NoHandler or an error. Handlers are coroutines, so the tests
 * need a turning event loop: blockingWait turns it for one call, runEventLoopUntil until a
 * condition holds. The fixture builds a new channel for each test, and an end without a handler is
 * itself a tested state.
 */
#include "platform/method_channel.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QStringList>
#include <QVariantHash>
#include <limits>
#include <stdexcept>
#include <vector>

#include "event_loop_wait.h"
#include "platform/blocking_wait.h"
#include "platform/channel_value.h"

namespace {

using namespace std::chrono_literals;

struct ChannelValueCase {
    const char* name;
    QVariant value;
    // nullopt means the value must be refused. An optional holding an invalid QVariant means null
    // is accepted and stays null, so the two must not be merged.
    std::optional<QVariant> expected;
};

TEST(ChannelValue, KeepsTheCodecTypesAndRefusesOthers) {
    // The bytes sit in a list inside a map, so they are found only if the conversion descends
    // through both kinds of container.
    const QVariantMap nestedBytes{{"inner", QVariantList{QVariant(QByteArray("x"))}}};
    const std::vector<ChannelValueCase> cases = {
        {"null", QVariant(), QVariant()},
        {"nullptr", QVariant::fromValue(nullptr), QVariant()},
        {"bool", QVariant(true), QVariant(true)},
        {"int widened", QVariant(-7), QVariant(qint64{-7})},
        {"unsigned in range", QVariant(quint64{42}), QVariant(qint64{42})},
        {"unsigned past 64-bit signed", QVariant(std::numeric_limits<quint64>::max()), std::nullopt},
        {"float", QVariant(1.5f), QVariant(1.5)},
        {"text", QVariant(QStringLiteral("Корзина")), QVariant(QStringLiteral("Корзина"))},
        {"text list", QVariant(QStringList{"a", "b"}), QVariant(QVariantList{"a", "b"})},
        {"hash", QVariant(QVariantHash{{"n", 1}}), QVariant(QVariantMap{{"n", qint64{1}}})},
        {"bytes", QVariant(QByteArray("x")), std::nullopt},
        {"date", QVariant(QDateTime::currentDateTimeUtc()), std::nullopt},
        {"bytes deep inside", QVariant(nestedBytes), std::nullopt},
    };
    for (const ChannelValueCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::optional<QVariant> value = channelValue(test.value);
        ASSERT_EQ(value.has_value(), test.expected.has_value());
        // Both sides are empty here, since the assertion above has matched them, and there is
        // nothing to dereference.
        if (!value) continue;
        // QVariant equality converts between number types, so an int -7 would equal a qint64 -7.
        // The type check is what proves the widening.
        EXPECT_EQ(value->typeId(), test.expected->typeId());
        EXPECT_EQ(*value, *test.expected);
    }
}

// The parameters are taken by value so that the coroutine frame owns them, whatever happens to the
// caller's arguments.
QCoro::Task<ChannelReply> echo(QString method, QVariant argument) {
    if (method == QStringLiteral("echo")) co_return ChannelReply::success(argument);
    co_return ChannelReply::notImplemented();
}

class MethodChannelTest : public ::testing::Test {
  protected:
    MethodChannel channel_{trayChannelName()};
};

TEST_F(MethodChannelTest, IsNamedByTheBundleIdentifier) {
    EXPECT_EQ(channel_.name(), QStringLiteral("com.kalvor.ravirov/tray"));
}

TEST_F(MethodChannelTest, DeliversCallsThroughTheEventLoopOnly) {
    bool received = false;
    channel_.hostEnd().setHandler([&received](QString, QVariant) -> QCoro::Task<ChannelReply> {
        received = true;
        co_return ChannelReply::success();
    });
    channel_.appEnd().send(QStringLiteral("showMain"));
    // send must return before the handler runs. A direct call would already have set the flag at
    // this point.
    EXPECT_FALSE(received);
    EXPECT_TRUE(runEventLoopUntil([&received] { return received; }));
}

TEST_F(MethodChannelTest, AnswersValuesNotImplementedAndMissingHandlers) {
    channel_.hostEnd().setHandler(echo);
    const QVariantMap argument{{"labels", QVariantMap{{"trash", QStringLiteral("Корзина")}}}};

    const ChannelReply echoed = blockingWait(channel_.appEnd().invoke(QStringLiteral("echo"), argument));
    ASSERT_TRUE(echoed.isValue());
    EXPECT_EQ(echoed.value, QVariant(argument));
    EXPECT_EQ(blockingWait(channel_.appEnd().invoke(QStringLiteral("about"))).kind,
              ChannelReply::Kind::NotImplemented);
    // Calls from the host look for a handler on the app end, and none is set there. NoHandler
    // differs from NotImplemented, where a handler exists but rejects the method name.
    EXPECT_EQ(blockingWait(channel_.hostEnd().invoke(QStringLiteral("openMain"))).kind,
              ChannelReply::Kind::NoHandler);

    channel_.hostEnd().clearHandler();
    // Even a method the old handler knew now gets NoHandler.
    EXPECT_EQ(blockingWait(channel_.appEnd().invoke(QStringLiteral("echo"))).kind,
              ChannelReply::Kind::NoHandler);
}

TEST_F(MethodChannelTest, RefusesValuesTheCodecCannotCarry) {
    bool received = false;
    channel_.hostEnd().setHandler([&received](QString, QVariant) -> QCoro::Task<ChannelReply> {
        received = true;
        // The byte array makes this answer unacceptable too, so one handler serves both halves:
        // the first call must fail before reaching it, the second after it has answered.
        co_return ChannelReply::success(QVariant(QByteArray("raw")));
    });

    const ChannelReply refused =
        blockingWait(channel_.appEnd().invoke(QStringLiteral("any"), QVariant(QByteArray("raw"))));
    EXPECT_EQ(refused.kind, ChannelReply::Kind::Error);
    EXPECT_EQ(refused.errorCode, QStringLiteral("invalid_argument"));
    EXPECT_FALSE(received);

    // The argument is left out, so this call passes the check on the way in and fails on the way
    // back.
    const ChannelReply badAnswer = blockingWait(channel_.appEnd().invoke(QStringLiteral("any")));
    EXPECT_EQ(badAnswer.errorCode, QStringLiteral("invalid_answer"));
}

TEST_F(MethodChannelTest, AFailingHandlerAnswersAnError) {
    channel_.appEnd().setHandler([](QString, QVariant) -> QCoro::Task<ChannelReply> {
        // Suspending first makes the exception leave a resumed coroutine, not the initial call of
        // the handler.
        co_await QCoro::sleepFor(1ms);
        throw std::runtime_error("bridge gone");
    });
    const ChannelReply reply = blockingWait(channel_.hostEnd().invoke(QStringLiteral("emptyTrash")));
    EXPECT_EQ(reply.kind, ChannelReply::Kind::Error);
    EXPECT_EQ(reply.errorMessage, QStringLiteral("bridge gone"));
}

// The task writes through the pointer when its reply arrives, so the list must outlive the task.
QCoro::Task<> collectInto(QCoro::Task<ChannelReply> call, QStringList* order) {
    const ChannelReply reply = co_await std::move(call);
    order->append(reply.value.toString());
}

TEST_F(MethodChannelTest, CallsInProgressAnswerIndependently) {
    channel_.appEnd().setHandler([](QString method, QVariant) -> QCoro::Task<ChannelReply> {
        if (method == QStringLiteral("slow")) co_await QCoro::sleepFor(50ms);
        co_return ChannelReply::success(method);
    });
    QStringList order;
    // Neither task is awaited before the other starts. The slow handler sleeps 50 ms and the fast
    // one does not, so the answers arrive as fast, slow; a channel that handled one call at a time
    // would give slow, fast.
    auto slow = collectInto(channel_.hostEnd().invoke(QStringLiteral("slow")), &order);
    auto fast = collectInto(channel_.hostEnd().invoke(QStringLiteral("fast")), &order);
    EXPECT_TRUE(runEventLoopUntil([&order] { return order.size() == 2; }));
    EXPECT_EQ(order, (QStringList{"fast", "slow"}));
}

}  // namespace
