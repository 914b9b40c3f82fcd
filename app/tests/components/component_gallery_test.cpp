#include <gtest/gtest.h>

#include <QApplication>
#include <QRawFont>
#include <QSet>
#include <QWidget>

#include "gallery/gallery_registry.h"
#include "gallery/gallery_renderer.h"

namespace {

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

TEST(ComponentGallery, TheInterfaceFontHasCyrillicLetters) {
    const QRawFont font = QRawFont::fromFont(QApplication::font());
    for (const char16_t letter : {u'Д', u'ж', u'Ё', u'щ'}) EXPECT_TRUE(font.supportsCharacter(QChar(letter)));
}

TEST(ComponentGallery, EveryScenarioRendersInBothThemesAndLanguages) {
    const GalleryRegistry registry = galleryScenarios();
    ASSERT_FALSE(registry.scenarios().isEmpty());
    int shots = 0;
    QSet<QString> fileNames;
    renderGallery(registry.scenarios(), {true, false}, {QStringLiteral("Русский"), QStringLiteral("English")},
                  [&](const GalleryShot& shot) {
                      SCOPED_TRACE(shot.fileName().toStdString());
                      ++shots;
                      fileNames.insert(shot.fileName());
                      // A window grows past its scenario's size only when the content needs more room.
                      EXPECT_EQ(shot.image.size(),
                                shot.image.size().expandedTo(registry.find(shot.scenario)->size));
                      EXPECT_GT(distinctColours(shot.image), 8) << "nothing drawn";
                  });
    EXPECT_EQ(shots, registry.scenarios().size() * 4);
    EXPECT_EQ(fileNames.size(), shots);
    EXPECT_TRUE(fileNames.contains("source-badges-light-en.png"));
    EXPECT_TRUE(fileNames.contains("main-window-drives-collapsed-dark-ru.png"));
}

TEST(ComponentGallery, ScenarioNamesAreUnique) {
    GalleryRegistry registry;
    registry.add({"one", QSize(10, 10), [] { return new QWidget(); }});
    EXPECT_THROW(registry.add({"one", QSize(10, 10), [] { return new QWidget(); }}), std::logic_error);
}

}  // namespace
