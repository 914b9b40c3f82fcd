#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <string>

#include "gallery/gallery_registry.h"
#include "ui/components/app_style.h"

// What the gallery's walks share: one test per scenario, the pictures drawn
// with the application's own style, as the program draws them.

// Every scenario of the gallery, by name.
inline QStringList galleryScenarioNames() {
    const GalleryRegistry registry = galleryScenarios();
    QStringList names;
    for (const GalleryScenario& scenario : registry.scenarios()) names.append(scenario.name);
    return names;
}

// A scenario's name as a test name ("cleanup-page" -> "cleanup_page").
inline std::string galleryTestName(const testing::TestParamInfo<QString>& info) {
    return QString(info.param).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
}

// A suite of tests over the scenarios: the application's style for its time,
// the style in use before put back after it.
class GalleryScenarioSuite : public testing::TestWithParam<QString> {
  public:
    static void SetUpTestSuite() {
        previousStyle_ = QApplication::style()->name();
        QApplication::setStyle(new AppStyle());
    }
    static void TearDownTestSuite() { QApplication::setStyle(QStyleFactory::create(previousStyle_)); }

  private:
    static inline QString previousStyle_;
};
