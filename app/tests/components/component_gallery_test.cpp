#include <gtest/gtest.h>

#include <QApplication>
#include <QRawFont>
#include <QSet>
#include <QWidget>
#include <string>

#include "gallery/gallery_registry.h"
#include "gallery/gallery_renderer.h"
#include "qt_printers.h"

namespace {

const QList<bool> kThemes{true, false};
const QStringList kLanguages{QStringLiteral("Русский"), QStringLiteral("English")};

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

QStringList scenarioNames() {
    const GalleryRegistry registry = galleryScenarios();
    QStringList names;
    for (const GalleryScenario& scenario : registry.scenarios()) names.append(scenario.name);
    return names;
}

std::string testNameOf(const testing::TestParamInfo<QString>& info) {
    return QString(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

TEST(ComponentGallery, TheInterfaceFontHasCyrillicLetters) {
    const QRawFont font = QRawFont::fromFont(QApplication::font());
    for (const char16_t letter : {u'Д', u'ж', u'Ё', u'щ'}) EXPECT_TRUE(font.supportsCharacter(QChar(letter)));
}

// One test per scenario, so that ctest can render them in several processes at
// once (app/CMakeLists.txt runs them in shards).
class GalleryScenarioTest : public testing::TestWithParam<QString> {};

TEST_P(GalleryScenarioTest, RendersInBothThemesAndLanguages) {
    const GalleryRegistry registry = galleryScenarios();
    const GalleryScenario* scenario = registry.find(GetParam());
    ASSERT_NE(scenario, nullptr);
    int shots = 0;
    renderGallery({*scenario}, kThemes, kLanguages, [&](const GalleryShot& shot) {
        SCOPED_TRACE(shot.fileName().toStdString());
        ++shots;
        // A window grows past its scenario's size only when the content needs more room.
        EXPECT_EQ(shot.image.size(), shot.image.size().expandedTo(scenario->size));
        EXPECT_GT(distinctColours(shot.image), 8) << "nothing drawn";
    });
    EXPECT_EQ(shots, kThemes.size() * kLanguages.size());
}

INSTANTIATE_TEST_SUITE_P(Every, GalleryScenarioTest, testing::ValuesIn(scenarioNames()), testNameOf);

TEST(ComponentGallery, EveryShotHasAFileNameOfItsOwn) {
    const GalleryRegistry registry = galleryScenarios();
    QSet<QString> fileNames;
    int shots = 0;
    for (const GalleryScenario& scenario : registry.scenarios()) {
        for (const bool dark : kThemes) {
            for (const QString& language : kLanguages) {
                ++shots;
                fileNames.insert(GalleryShot{scenario.name, dark, language, {}}.fileName());
            }
        }
    }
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
