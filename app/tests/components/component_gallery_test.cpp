#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QSet>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <string>

#include "contrast.h"
#include "gallery/gallery_registry.h"
#include "gallery/gallery_renderer.h"
#include "gallery_scenario_test.h"
#include "gallery_texts.h"
#include "pointer_walk.h"
#include "qt_printers.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/brand_logo.h"
#include "ui/components/tick_box.h"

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

// Controls must stand out from what is behind them by at least 3:1.
constexpr double kLeastContrast = 3.0;
constexpr int kBorderInset = 3;

// The colour most pixels have in a band MARGIN wide around AREA.
QColor colourAround(const QImage& image, const QRect& area, int margin) {
    QHash<QRgb, int> counts;
    const QRect around = area.adjusted(-margin, -margin, margin, margin).intersected(image.rect());
    for (int y = around.top(); y <= around.bottom(); ++y) {
        for (int x = around.left(); x <= around.right(); ++x) {
            if (!area.contains(x, y)) ++counts[image.pixel(x, y)];
        }
    }
    const auto commonest = std::max_element(counts.cbegin(), counts.cend());
    return commonest == counts.cend() ? QColor() : QColor::fromRgb(commonest.key());
}

// Where a check box draws its box or a radio button its ring; empty for other
// widgets.
QRect tickArea(const QWidget* widget) {
    if (qobject_cast<const TickBox*>(widget)) return widget->rect();
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const bool checkBox = qobject_cast<const QCheckBox*>(widget) != nullptr;
    if (!checkBox && !qobject_cast<const QRadioButton*>(widget)) return {};
    QStyleOptionButton option;
    option.initFrom(button);
    const QStyle::SubElement indicator =
        checkBox ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    return button->style()->subElementRect(indicator, &option, button);
}

// A check box that shows a tick (or a partial tick) in its box.
bool isTicked(const QWidget* widget) {
    if (const auto* tick = qobject_cast<const TickBox*>(widget)) return tick->checkState() != Qt::Unchecked;
    const auto* box = qobject_cast<const QCheckBox*>(widget);
    return box != nullptr && box->checkState() != Qt::Unchecked;
}

bool isPushButton(const QWidget* widget) {
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QToolButton*>(widget) ||
           qobject_cast<const ActionButton*>(widget);
}

// An icon a page puts in a text field (a magnifier). The field's own clear
// button is left out: it fades in only once there is a text to clear.
bool isFieldIcon(const QWidget* widget) {
    const auto* button = qobject_cast<const QToolButton*>(widget);
    return button != nullptr && qobject_cast<const QLineEdit*>(widget->parentWidget()) != nullptr &&
           button->defaultAction() != nullptr &&
           button->defaultAction()->objectName() != QStringLiteral("_q_qlineeditclearaction");
}

QString describe(const QWidget* widget) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    const QString text =
        button != nullptr && !button->text().isEmpty() ? button->text() : widget->objectName();
    QString state = widget->isEnabled() ? QString() : QStringLiteral(" disabled");
    if (button != nullptr && button->isCheckable()) state += button->isChecked() ? " checked" : " unchecked";
    if (const auto* tick = qobject_cast<const TickBox*>(widget))
        state += tick->checkState() == Qt::Unchecked ? " unticked" : " ticked";
    return QStringLiteral("%1 \"%2\"%3").arg(widget->metaObject()->className(), text, state);
}

// The theme selector's segments, the enabled check boxes (ticked or not) and
// radio buttons, the disabled ticked check boxes, the disabled buttons and the
// icons of text fields of a window, measured in its picture: each must stand
// out from its background by kLeastContrast. A segment, a button, a field icon
// or a disabled tick is measured inside its border against its own fill, an
// enabled box or ring against what surrounds it.
QStringList lowContrastControls(const GalleryShot& shot) {
    QStringList found;
    const qreal scale = shot.image.devicePixelRatio();
    for (const QWidget* widget : shot.window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(shot.window)) continue;
        const QRect tick = tickArea(widget);
        const bool segment = widget->objectName() == QStringLiteral("themeSegment");
        const bool disabledButton = isPushButton(widget) && !widget->isEnabled();
        const bool fieldIcon = isFieldIcon(widget) && widget->isEnabled();
        const bool disabledTick = !tick.isEmpty() && !widget->isEnabled() && isTicked(widget);
        QRect area;
        if (!tick.isEmpty() && widget->isEnabled()) {
            area = tick;
        } else if (disabledTick) {
            area = tick.adjusted(kBorderInset, kBorderInset, -kBorderInset, -kBorderInset);
        } else if (segment || disabledButton || fieldIcon) {
            area = widget->rect().adjusted(kBorderInset, kBorderInset, -kBorderInset, -kBorderInset);
        } else {
            continue;
        }
        // Only what the picture shows whole: not scrolled away or covered.
        if (area.isEmpty() || !QRegion(area).subtracted(widget->visibleRegion()).isEmpty()) continue;
        const QRect shown =
            QRectF(QPointF(widget->mapTo(shot.window, area.topLeft())) * scale, QSizeF(area.size()) * scale)
                .toRect();
        const QColor background = area == tick ? colourAround(shot.image, shown, qRound(kBorderInset * scale))
                                               : commonestColour(shot.image, shown);
        const double contrast = strongestContrast(shot.image, shown, background);
        if (contrast < kLeastContrast)
            found << QStringLiteral("%1 at %2:1").arg(describe(widget)).arg(contrast, 0, 'f', 2);
    }
    return found;
}

// Texts must read at 4.5:1 on what is behind them, large ones at 3:1.
constexpr double kLeastTextContrast = 4.5;
constexpr double kLeastLargeTextContrast = 3.0;
constexpr qreal kLargeText = 24;
constexpr qreal kLargeBoldText = 18.5;

bool isLargeText(const QFont& font) {
    const qreal size = QFontInfo(font).pixelSize();
    return size >= kLargeText || (size >= kLargeBoldText && font.weight() >= QFont::DemiBold);
}

// Where WIDGET sits in the picture of SHOT, in the picture's pixels.
QRect shownArea(const GalleryShot& shot, const QWidget* widget) {
    const qreal scale = shot.image.devicePixelRatio();
    return QRectF(QPointF(widget->mapTo(shot.window, QPoint(0, 0))) * scale, QSizeF(widget->size()) * scale)
        .toRect();
}

// A text the picture shows whole and as it is: visible, enabled, not scrolled
// away or covered, not fading in or out.
bool isPlainlyShown(const QWidget* widget, const QWidget* window) {
    if (!widget->isVisibleTo(window) || !widget->isEnabled() || widget->size().isEmpty()) return false;
    if (!QRegion(widget->rect()).subtracted(widget->visibleRegion()).isEmpty()) return false;
    for (const QWidget* up = widget; up != nullptr && up != window; up = up->parentWidget()) {
        if (up->graphicsEffect() != nullptr) return false;
    }
    return true;
}

// The logotype keeps the brand's colours wherever it stands.
bool isBrandText(const QWidget* widget) {
    for (const QWidget* up = widget; up != nullptr; up = up->parentWidget()) {
        if (qobject_cast<const BrandWordmark*>(up) != nullptr) return true;
    }
    return false;
}

// The contrast of a text drawn in PEN (translucent or not) on BACKGROUND.
double textContrast(const QColor& pen, const QColor& background) {
    const QColor seen = blendColours(background, QColor(pen.rgb()), pen.alphaF());
    return contrastBetween(seen, background);
}

// The texts of a window, status pills included, that read below the least
// contrast on the ground the picture shows around them: the page texts by the
// colour they are drawn in, the standard labels by their strongest pixel.
QStringList lowContrastTexts(const GalleryShot& shot) {
    QStringList found;
    for (const QWidget* widget : shot.window->findChildren<QWidget*>()) {
        const auto* text = qobject_cast<const AppText*>(widget);
        const auto* label = qobject_cast<const QLabel*>(widget);
        const QString shown = text != nullptr    ? text->displayedText()
                              : label != nullptr ? label->text()
                                                 : QString();
        if (shown.trimmed().isEmpty() || !isPlainlyShown(widget, shot.window) || isBrandText(widget))
            continue;
        const QRect area = shownArea(shot, widget);
        const QColor background = edgeColour(shot.image, area);
        double contrast = 0;
        bool large = false;
        if (text != nullptr) {
            contrast = textContrast(text->textStyle().colourIn(text->palette()), background);
            large = isLargeText(text->textStyle().font(text->font()));
        } else {
            contrast = strongestContrast(shot.image, area, background);
            large = isLargeText(label->font());
        }
        const double least = large ? kLeastLargeTextContrast : kLeastTextContrast;
        if (contrast < least) {
            found << QStringLiteral("%1 \"%2\" at %3:1 on %4")
                         .arg(widget->metaObject()->className(), shown.left(40))
                         .arg(contrast, 0, 'f', 2)
                         .arg(background.name());
        }
    }
    return found;
}

// The installer launcher stays Russian in every language.
bool keepsRussian(const QString& scenario) { return scenario.startsWith(QStringLiteral("installer-")); }

TEST(ComponentGallery, TheInterfaceFontHasCyrillicLetters) {
    const QRawFont font = QRawFont::fromFont(QApplication::font());
    for (const char16_t letter : {u'Д', u'ж', u'Ё', u'щ'}) EXPECT_TRUE(font.supportsCharacter(QChar(letter)));
}

// One test per scenario, so that ctest can render them in several processes at
// once (app/CMakeLists.txt runs them in shards).
// The pictures are drawn with the application's own style, as the program
// draws them, so that the contrast walk measures what a person sees.
class GalleryScenarioTest : public GalleryScenarioSuite {};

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
        if (shot.language == QStringLiteral("English") && !shot.dark && !keepsRussian(scenario->name)) {
            // One theme suffices: the texts do not depend on it.
            EXPECT_EQ(russianTextsOf(shot.window), QStringList()) << "Russian on an English screen";
        }
        // One language suffices: the colours do not depend on it.
        if (shot.language == kLanguages.first()) {
            EXPECT_EQ(lowContrastControls(shot), QStringList()) << "controls that do not stand out";
            EXPECT_EQ(lowContrastTexts(shot), QStringList()) << "texts that do not read";
        }
    });
    EXPECT_EQ(shots, kThemes.size() * kLanguages.size());
}

// A person's pointer resting on each card in turn: nothing is drawn through an
// effect inside another (Qt crashes on that), and Qt writes no painter warning.
TEST_P(GalleryScenarioTest, EveryCardUnderThePointer) {
    const GalleryRegistry registry = galleryScenarios();
    const GalleryScenario* scenario = registry.find(GetParam());
    ASSERT_NE(scenario, nullptr);
    const PainterWarnings warnings;
    renderGallery({*scenario}, {kThemes.first()}, {kLanguages.first()}, [](const GalleryShot& shot) {
        pointAtEveryCard(shot.window);
        EXPECT_EQ(nestedEffects(shot.window), QStringList());
    });
    EXPECT_EQ(warnings.messages(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Every, GalleryScenarioTest, testing::ValuesIn(galleryScenarioNames()),
                         galleryTestName);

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
