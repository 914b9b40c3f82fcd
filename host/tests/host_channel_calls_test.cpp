/*
 * Checks how the host reads the application's replies: what counts as monitor figures and what
 * counts as an emptied Trash.
 */
#include "host_channel_calls.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HostChannelCalls, OnlyAMapIsAMonitorAnswer) {
    const QVariantMap snapshot{{"cpu_percent", 3.0}};
    EXPECT_EQ(monitorAnswerOf(ChannelReply::success(snapshot)), snapshot);
    // A successful reply is not enough: an empty value or a list, even one holding a good
    // snapshot, gives no answer.
    for (const ChannelReply& reply :
         {ChannelReply::success(), ChannelReply::success(QVariantList{snapshot}),
          ChannelReply::error("failed"), ChannelReply::notImplemented(), ChannelReply::noHandler()}) {
        EXPECT_FALSE(monitorAnswerOf(reply));
    }
}

TEST(HostChannelCalls, OnlyABooleanTrueSuccessEmptiedTheTrash) {
    EXPECT_TRUE(isEmptyTrashSuccess(ChannelReply::success(QVariantMap{{"success", true}})));
    // QVariant would convert both 1 and "true" to true, so these cases show that the stored type
    // must be a boolean.
    const std::vector<ChannelReply> failures = {
        ChannelReply::success(QVariantMap{{"success", false}}),
        ChannelReply::success(QVariantMap{{"success", qint64{1}}}),
        ChannelReply::success(QVariantMap{{"success", "true"}}),
        ChannelReply::success(QVariantMap{{"message", "Корзина уже пуста."}}),
        ChannelReply::success(true),
        ChannelReply::error("failed"),
        ChannelReply::notImplemented(),
    };
    for (const ChannelReply& reply : failures) EXPECT_FALSE(isEmptyTrashSuccess(reply));
}

}  // namespace
