#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "event_loop_wait.h"

namespace {

TEST(SingleInstance, ASecondStartBringsTheFirstUpAndEndsUntilTheFirstIsGone) {
    QTemporaryDir runtime;
    std::unique_ptr<SingleInstance> first = SingleInstance::claim(runtime.path());
    ASSERT_NE(first, nullptr);
    bool broughtUp = false;
    QObject::connect(first.get(), &SingleInstance::activationRequested, [&broughtUp] { broughtUp = true; });

    EXPECT_EQ(SingleInstance::claim(runtime.path()), nullptr);
    EXPECT_TRUE(runEventLoopUntil([&broughtUp] { return broughtUp; }));

    first.reset();
    EXPECT_NE(SingleInstance::claim(runtime.path()), nullptr) << "the lock goes with its holder";
}

}  // namespace
