#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <string>

#include "gallery/gallery_registry.h"
#include "gallery/gallery_renderer.h"
#include "qt_printers.h"
#include "ui/components/app_text.h"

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

bool hasCyrillic(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar letter) { return letter.unicode() >= 0x0400 && letter.unicode() <= 0x04FF; });
}

// The texts a widget shows: its own text, and the rows of a list or tree.
QStringList shownTexts(const QWidget* widget) {
    QStringList texts{widget->isWindow() ? widget->windowTitle() : QString()};
    if (const auto* text = qobject_cast<const AppText*>(widget)) texts << text->displayedText();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        texts << edit->text() << edit->placeholderText();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        for (int index = 0; index < combo->count(); ++index) texts << combo->itemText(index);
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget); view && view->model()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                texts << model->data(model->index(row, column)).toString();
            }
        }
    }
    return texts;
}

// Texts of an English window that keep Cyrillic letters, outside the allowed
// ones: user data of the scenarios (file, folder, backup and profile names).
QStringList russianTextsOf(const QWidget* window) {
    static const QStringList kAllowed = {
        QStringLiteral("Отчёт"),            // a file name in the duplicates and large files fixtures
        QStringLiteral("Налоги 2025"),      // a protected folder in the settings fixture
        QStringLiteral("Рабочий ноутбук"),  // profile names in the settings fixture
        QStringLiteral("Перед отпуском"),
        QStringLiteral("Документы-"),  // cache folders in the uninstaller fixture
    };
    QStringList found;
    QList<const QWidget*> widgets{window};
    for (const QWidget* child : window->findChildren<QWidget*>()) widgets << child;
    for (const QWidget* widget : widgets) {
        if (!widget->isVisibleTo(window) && widget != window) continue;
        for (const QString& text : shownTexts(widget)) {
            if (!hasCyrillic(text)) continue;
            const bool allowed = std::any_of(kAllowed.cbegin(), kAllowed.cend(),
                                             [&text](const QString& part) { return text.contains(part); });
            if (!allowed) found << text;
        }
    }
    found.removeDuplicates();
    return found;
}

QStringList scenarioNames() {
    const GalleryRegistry registry = galleryScenarios();
    QStringList names;
    for (const GalleryScenario& scenario : registry.scenarios()) names.append(scenario.name);
    return names;
}

// The installer launcher stays Russian in every language.
bool keepsRussian(const QString& scenario) { return scenario.startsWith(QStringLiteral("installer-")); }

// English screens that still show Russian sizes, units or phrases. Each is a
// fault still to mend; a name leaves this list once its screen reads English.
bool stillShowsRussian(const QString& scenario) {
    static const QStringList kScenarios = {
        "browser-page-cleaning",
        "disk-health-nvme-warning",
        "disk-health-ssd-without-counters",
        "disk-health-two-disks",
        "disk-health-usb-hdd-narrow",
        "metric-boxes",
        "overview-temporary-files",
        "stability-quiet-period",
        // The download size of an update keeps its Russian unit: its row translates the status alone.
        "updater-results",
    };
    return kScenarios.contains(scenario);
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
        if (shot.language == QStringLiteral("English") && !shot.dark && !keepsRussian(scenario->name) &&
            !stillShowsRussian(scenario->name)) {
            // One theme suffices: the texts do not depend on it.
            EXPECT_EQ(russianTextsOf(shot.window), QStringList()) << "Russian on an English screen";
        }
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
