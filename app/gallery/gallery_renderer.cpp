#include "gallery/gallery_renderer.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "gallery/layout_requests.h"
#include "l10n/app_locale_scope.h"
#include "ui/components/app_theme.h"
#include "ui/components/z_reveal.h"

namespace {

constexpr int kWindowMargin = 24;
constexpr int kPollMilliseconds = 50;
constexpr int kSettleLimitMilliseconds = 10000;

struct OpenWindow {
    std::unique_ptr<QWidget> window;
    GalleryShot shot;
};

// Held as the host holds the application: the language scope sits on the
// content, none on the window, so that what is attached to the window (message
// bars, dialogs) shows the language only when it reaches past the content.
std::unique_ptr<QWidget> scenarioWindow(const GalleryScenario& scenario, bool dark, const QString& language) {
    if (scenario.buildWindow) {
        std::unique_ptr<QWidget> window(scenario.buildWindow(dark, language));
        window->resize(scenario.size);
        return window;
    }
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(scenario.name);
    window->setPalette(AppTheme::forMode(dark).palette());
    window->setAutoFillBackground(true);
    auto* content = new QWidget(window.get());
    new AppLocaleScope(content, language);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(kWindowMargin, kWindowMargin, kWindowMargin, kWindowMargin);
    QWidget* shown = scenario.build();
    if (qobject_cast<QDialog*>(shown) != nullptr) {
        // A dialog stands beside the content, as the dialogs that pages open
        // over the host's window do.
        content->hide();
        layout->addWidget(shown);
    } else {
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(shown);
        layout->addWidget(content);
    }
    window->resize(scenario.size);
    return window;
}

bool isSettled(const QWidget* window) {
    const QList<ZReveal*> reveals = window->findChildren<ZReveal*>();
    if (std::any_of(reveals.cbegin(), reveals.cend(),
                    [](const ZReveal* reveal) { return !reveal->hasPlayed(); })) {
        return false;
    }
    const QList<QAbstractAnimation*> animations = window->findChildren<QAbstractAnimation*>();
    return std::none_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation* animation) {
        return animation->state() == QAbstractAnimation::Running;
    });
}

// Runs the event loop until every window is shown with its animations done.
void settle(const std::vector<OpenWindow>& windows) {
    QElapsedTimer timer;
    timer.start();
    const auto settled = [&windows] {
        return std::all_of(windows.cbegin(), windows.cend(),
                           [](const OpenWindow& open) { return isSettled(open.window.get()); });
    };
    do {
        QEventLoop loop;
        QTimer::singleShot(kPollMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        deliverLayoutRequests();
    } while (!settled() && timer.elapsed() < kSettleLimitMilliseconds);
}

}  // namespace

QString GalleryShot::fileName() const {
    return QStringLiteral("%1-%2-%3.png").arg(scenario, dark ? u"dark" : u"light", languageCode(language));
}

void renderGallery(const QList<GalleryScenario>& scenarios, const QList<bool>& darkThemes,
                   const QStringList& languages, const std::function<void(const GalleryShot&)>& take) {
    // One scenario's windows at a time: with every window of the gallery open
    // at once, a loaded machine starves their animations past the settle limit.
    for (const GalleryScenario& scenario : scenarios) {
        std::vector<OpenWindow> windows;
        for (const bool dark : darkThemes) {
            for (const QString& language : languages) {
                OpenWindow open{scenarioWindow(scenario, dark, language),
                                GalleryShot{scenario.name, dark, language, {}}};
                open.window->show();
                windows.push_back(std::move(open));
            }
        }
        settle(windows);
        for (OpenWindow& open : windows) {
            open.shot.image = open.window->grab().toImage();
            open.shot.window = open.window.get();
            take(open.shot);
        }
    }
}

QString languageCode(const QString& language) {
    static const QHash<QString, QString> codes{
        {"Русский", "ru"}, {"English", "en"},  {"Deutsch", "de"},   {"Français", "fr"},
        {"Español", "es"}, {"Italiano", "it"}, {"Português", "pt"}, {"Polski", "pl"},
        {"Türkçe", "tr"},  {"简体中文", "zh"}, {"日本語", "ja"},
    };
    return codes.value(language, QStringLiteral("xx"));
}
