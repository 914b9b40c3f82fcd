#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string>

#include "gallery/gallery_registry.h"
#include "gallery/gallery_renderer.h"
#include "gallery_scenario_test.h"
#include "gallery_texts.h"
#include "qt_printers.h"
#include "shell/nav_item.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"

// Every scenario of the gallery in every language of the settings: each text
// shown whole, no word broken inside itself, nothing that scrolls sideways,
// no Russian in the other languages, dates in the language's own form and
// counts that agree with their nouns. One test per scenario, its languages
// rendered side by side so that their windows wait for their entrance
// animations together; ctest runs the scenarios in a few shards
// (app/CMakeLists.txt).
namespace {

const QStringList kWalkedLanguages{
    QStringLiteral("Русский"),   QStringLiteral("English"), QStringLiteral("Deutsch"),
    QStringLiteral("Français"),  QStringLiteral("Español"), QStringLiteral("Italiano"),
    QStringLiteral("Português"), QStringLiteral("Polski"),  QStringLiteral("Türkçe"),
    QStringLiteral("简体中文"),  QStringLiteral("日本語"),
};

const QString kEllipsis(QChar(0x2026));

// What a fault is about, the first word of its line.
const QString kCut = QStringLiteral("cut");
const QString kBrokenWord = QStringLiteral("broken-word");
const QString kSideways = QStringLiteral("sideways");
const QString kRussian = QStringLiteral("russian");
const QString kDateForm = QStringLiteral("date-form");
const QString kCount = QStringLiteral("count");

// Scenarios that show a text cut on purpose: a pill given too little room
// shows how it ends in an ellipsis.
const QStringList kCutOnPurpose{QStringLiteral("status-pills")};

bool isCutOnPurpose(const QString& scenario, const QString& fault) {
    return kCutOnPurpose.contains(scenario) && fault.startsWith(kCut + u' ');
}

QString faultLine(const QString& kind, const QWidget* widget, const QString& text) {
    return QStringLiteral("%1 %2 \"%3\"").arg(kind, widget->metaObject()->className(), text.left(60));
}

// Whether the picture shows WIDGET: visible, its ancestors not hidden by a
// scroll position only (what a scroll area holds is shown when scrolled to).
bool isShownIn(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && !widget->size().isEmpty();
}

// The horizontal span the text of WIDGET takes, in WINDOW's coordinates.
std::pair<int, int> textSpan(const QWidget* widget, const QWidget* window, int textWidth,
                             Qt::Alignment alignment) {
    const int left = widget->mapTo(window, QPoint(0, 0)).x();
    const int width = std::min(textWidth, widget->width());
    if (alignment & Qt::AlignRight) return {left + widget->width() - width, left + widget->width()};
    if (alignment & Qt::AlignHCenter) {
        const int start = left + (widget->width() - width) / 2;
        return {start, start + width};
    }
    return {left, left + width};
}

// Whether an ancestor cuts off part of SPAN: one narrower than the text, up to
// the window (a scroll area's viewport cuts as well: it does not scroll sideways).
bool cutByAncestor(const QWidget* widget, const QWidget* window, std::pair<int, int> span) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        const int left = up->mapTo(window, QPoint(0, 0)).x();
        if (span.first < left - 1 || span.second > left + up->width() + 1) return true;
        if (up == window) break;
    }
    return false;
}

bool isWordLetter(QChar letter) {
    if (!letter.isLetterOrNumber()) return false;
    // Chinese and Japanese break between any two characters.
    const QChar::Script script = letter.script();
    return script != QChar::Script_Han && script != QChar::Script_Hiragana &&
           script != QChar::Script_Katakana;
}

// Whether LINES, drawn from TEXT, break a word: a line ends and the next one
// begins inside one word of TEXT.
bool breaksAWord(const QString& text, const QStringList& lines) {
    qsizetype at = 0;
    for (qsizetype index = 0; index + 1 < lines.size(); ++index) {
        const QString& line = lines.at(index);
        if (line.isEmpty() || line.contains(kEllipsis)) return false;
        const qsizetype found = text.indexOf(line, at);
        if (found < 0) return false;
        at = found + line.size();
        if (at < text.size() && isWordLetter(text.at(at - 1)) && isWordLetter(text.at(at))) return true;
    }
    return false;
}

QStringList appTextFaults(const AppText* text, const QWidget* window) {
    QStringList faults;
    const QString shown = text->displayedText();
    if (shown.trimmed().isEmpty()) return faults;
    const QStringList lines = text->shownLines();
    const QFontMetricsF metrics(text->textStyle().font(text->font()));
    qreal widest = 0;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const bool elided = std::any_of(lines.cbegin(), lines.cend(), [&shown](const QString& line) {
        return line.contains(kEllipsis) && !shown.contains(kEllipsis);
    });
    // A value (a name, a path) may end in an ellipsis; an interface text may not.
    const bool clipped = widest > text->contentsRect().width() + 1;
    if ((elided && text->translates()) || clipped) {
        faults << faultLine(kCut, text, shown);
    } else if (cutByAncestor(text, window,
                             textSpan(text, window, static_cast<int>(std::ceil(widest)), Qt::AlignLeft))) {
        faults << faultLine(kCut, text, shown);
    }
    // A value without spaces (an identifier, a path) may break anywhere.
    if (text->translates() && text->softWraps() && breaksAWord(shown, lines))
        faults << faultLine(kBrokenWord, text, shown);
    return faults;
}

// Whether WIDGET is a tool button that draws its text: one beside or under its
// icon, or one without an icon (the style then draws the text in its place).
bool showsToolButtonText(const QWidget* widget) {
    const auto* button = qobject_cast<const QToolButton*>(widget);
    return button != nullptr &&
           (button->toolButtonStyle() != Qt::ToolButtonIconOnly || button->icon().isNull());
}

// Whether WIDGET is narrower than its text on one line, or, for one whose text
// wraps, narrower than its longest word or lower than its lines.
bool tooSmallForText(const QWidget* widget) {
    if (widget->hasHeightForWidth()) {
        return widget->minimumSizeHint().width() > widget->width() + 1 ||
               widget->heightForWidth(widget->width()) > widget->height() + 1;
    }
    return widget->sizeHint().width() > widget->width() + 1;
}

// A button, a label or a side-bar item narrower than its text.
QStringList standardWidgetFaults(const QWidget* widget, const QWidget* window) {
    if (const auto* item = qobject_cast<const NavItem*>(widget)) {
        const QStringList lines = item->titleLines();
        if (!lines.isEmpty() && lines.last().endsWith(kEllipsis))
            return {faultLine(kCut, widget, item->text())};
        return {};
    }
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget); label != nullptr && !label->wordWrap()) {
        text = label->text();
    } else if (qobject_cast<const QPushButton*>(widget) || qobject_cast<const ActionButton*>(widget) ||
               showsToolButtonText(widget)) {
        text = static_cast<const QAbstractButton*>(widget)->text();
    }
    if (text.trimmed().isEmpty()) return {};
    if (tooSmallForText(widget) ||
        cutByAncestor(widget, window, textSpan(widget, window, widget->width(), Qt::AlignLeft))) {
        return {faultLine(kCut, widget, text)};
    }
    return {};
}

// The scroll areas that scroll sideways, except the ones made to (a row of
// header actions on a narrow window).
QStringList sidewaysScrolls(const QWidget* window) {
    QStringList faults;
    for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
        if (!isShownIn(area, window) || area->property("scrollsSideways").toBool()) continue;
        if (area->horizontalScrollBar()->maximum() > 0)
            faults << faultLine(kSideways, area, area->objectName());
    }
    return faults;
}

// Dates written "17.12.2026" where the language writes them otherwise.
bool writesDotDates(const QString& language) {
    return QStringList{"Русский", "Deutsch", "Polski", "Türkçe"}.contains(language);
}

// Counts of one with a plural noun: "1 files".
QRegularExpression countOfOneWithPlural(const QString& language) {
    if (language == QStringLiteral("English")) {
        return QRegularExpression(QStringLiteral(
            "(?<![\\d.,])1 (files|objects|items|volumes|copies|apps|applications|entries|updates|errors|"
            "groups|domains|devices|categories|extensions|sites|profiles|programs|duplicates)\\b"));
    }
    return {};
}

QStringList textFaults(const QWidget* window, const QString& language) {
    static const QRegularExpression kDotDate(QStringLiteral("\\b\\d{2}\\.\\d{2}\\.\\d{4}\\b"));
    const QRegularExpression oneWithPlural = countOfOneWithPlural(language);
    QStringList faults;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!isShownIn(widget, window)) continue;
        for (const QString& text : widgetTexts(widget)) {
            if (!writesDotDates(language) && text.contains(kDotDate))
                faults << faultLine(kDateForm, widget, text);
            if (oneWithPlural.isValid() && !oneWithPlural.pattern().isEmpty() && text.contains(oneWithPlural))
                faults << faultLine(kCount, widget, text);
        }
    }
    return faults;
}

QStringList faultsOf(const GalleryShot& shot) {
    QStringList faults;
    const QWidget* window = shot.window;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!isShownIn(widget, window)) continue;
        if (const auto* text = qobject_cast<const AppText*>(widget)) {
            faults << appTextFaults(text, window);
        } else {
            faults << standardWidgetFaults(widget, window);
        }
    }
    faults << sidewaysScrolls(window) << textFaults(window, shot.language);
    if (shot.language != QStringLiteral("Русский") &&
        !shot.scenario.startsWith(QStringLiteral("installer-"))) {
        for (const QString& text : russianTextsOf(window)) faults << kRussian + u' ' + text.left(60);
    }
    faults.removeDuplicates();
    faults.erase(std::remove_if(faults.begin(), faults.end(),
                                [&shot](const QString& fault) { return isCutOnPurpose(shot.scenario, fault); }),
                 faults.end());
    return faults;
}

// The walk's look at buttons: a text the style draws is cut when the button is
// too small for it; a text not drawn is never cut.
TEST(LanguageWalkButtonCheck, FindsTheButtonsTooSmallForTheirTexts) {
    const QString label = QStringLiteral("Добавить в исключения");
    auto wrapping = [&label] {
        auto* button = new ActionButton(ActionButton::Kind::Outlined, QStringLiteral("shield"), label);
        button->setLabelWraps();
        return button;
    };
    auto toolButton = [&label](bool withIcon) {
        auto* button = new QToolButton();
        button->setText(label);
        if (withIcon) button->setIcon(QIcon(QPixmap(16, 16)));
        return button;
    };
    struct Case {
        const char* what;
        std::function<QAbstractButton*()> make;
        std::function<QSize(const QAbstractButton*)> size;
        bool cut;
    };
    const auto narrow = [](const QAbstractButton*) { return QSize(40, 40); };
    const auto roomy = [](const QAbstractButton* button) { return button->sizeHint(); };
    const auto twoLines = [](const QAbstractButton* button) {
        const int width = button->minimumSizeHint().width() + 20;
        return QSize(width, button->heightForWidth(width));
    };
    const auto oneLineHigh = [](const QAbstractButton* button) {
        return QSize(button->minimumSizeHint().width() + 20, button->sizeHint().height());
    };
    const Case cases[] = {
        {"tool button without icon, narrow", [&] { return toolButton(false); }, narrow, true},
        {"tool button without icon, roomy", [&] { return toolButton(false); }, roomy, false},
        {"tool button showing its icon only", [&] { return toolButton(true); }, narrow, false},
        {"wrapping button on two lines", wrapping, twoLines, false},
        {"wrapping button one line high", wrapping, oneLineHigh, true},
        {"wrapping button narrower than a word", wrapping, narrow, true},
    };
    for (const Case& each : cases) {
        QWidget window;
        window.resize(800, 400);
        QAbstractButton* button = each.make();
        button->setParent(&window);
        button->setGeometry(QRect(QPoint(10, 10), each.size(button)));
        EXPECT_EQ(!standardWidgetFaults(button, &window).isEmpty(), each.cut) << each.what;
    }
}

class LanguageWalk : public GalleryScenarioSuite {};

// Texts do not depend on the theme: the light one is walked.
TEST_P(LanguageWalk, ShowsItsTextsWholeInEveryLanguage) {
    const GalleryRegistry registry = galleryScenarios();
    const GalleryScenario* scenario = registry.find(GetParam());
    ASSERT_NE(scenario, nullptr);
    QStringList faults;
    renderGallery({*scenario}, {false}, kWalkedLanguages, [&faults](const GalleryShot& shot) {
        for (const QString& fault : faultsOf(shot))
            faults << languageCode(shot.language) + QStringLiteral(": ") + fault;
    });
    EXPECT_EQ(faults, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Walk, LanguageWalk, testing::ValuesIn(galleryScenarioNames()), galleryTestName);

}  // namespace
