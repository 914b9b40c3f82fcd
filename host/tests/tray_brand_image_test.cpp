#include "tray_brand_image.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

TEST(TrayBrandImage, TheApplicationIconDrawnWholeAt18By18OrNoneWithoutIt) {
    const std::optional<QPixmap> image = trayBrandImage();
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(18, 18));
    const QImage pixels = image->toImage();
    // The icon's rounded square leaves the corners clear and fills the middle.
    EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(pixels.pixel(9, 9)), 255);

    EXPECT_EQ(trayBrandImage(QStringLiteral(":/brand/missing.svg")), std::nullopt);
}

}  // namespace
