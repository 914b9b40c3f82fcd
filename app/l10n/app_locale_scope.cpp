/*
 * Ties a language to a widget tree and finds the language that applies to a given widget. Scopes
 * register themselves in a process-wide list and as a property on their root; lookups go through
 * of, which the translation and formatting helpers share. When a scope appears, changes its
 * language or starts to cover the application, the trees it governs get a LanguageChange event.
 */
#include "l10n/app_locale_scope.h"

#include <QApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "app_build_settings.h"

namespace {

constexpr char kScopeProperty[] = "kalvorLocaleScope";

// Every scope of the process, oldest first.
QList<AppLocaleScope*>& livingScopes() {
    static QList<AppLocaleScope*> scopes;
    return scopes;
}

// Needs a widget that is not null. The walk goes on through child windows, so a dialog with a
// parent belongs to its parent's tree.
const QWidget* topOf(const QWidget* widget) {
    while (widget->parentWidget() != nullptr) widget = widget->parentWidget();
    return widget;
}

int parentsAbove(const QWidget* widget) {
    int count = 0;
    for (const QWidget* parent = widget->parentWidget(); parent != nullptr; parent = parent->parentWidget())
        ++count;
    return count;
}

AppLocaleScope* scopeAtOrAbove(const QWidget* context) {
    for (const QWidget* widget = context; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant scope = widget->property(kScopeProperty);
        if (!scope.isValid()) continue;
        // The property holds a guarded pointer that turns null once its scope is gone; the search
        // then goes on with the next parent.
        if (AppLocaleScope* found = scope.value<QPointer<AppLocaleScope>>()) return found;
    }
    return nullptr;
}

}  // namespace

AppLocaleScope::AppLocaleScope(QWidget* root, const QString& language)
    : QObject(root), root_(root), language_(language) {
    // The property and the list entry must both be in place before the notification, because it
    // asks of which scope governs each window. The root becomes the QObject parent, so it must not
    // be null and deletes the scope with itself.
    root->setProperty(kScopeProperty, QVariant::fromValue(QPointer<AppLocaleScope>(this)));
    livingScopes().append(this);
    // Texts already below the root were built in another language.
    notifyCoveredTrees();
}

// The list holds plain pointers, so a scope has to leave it before it is gone.
AppLocaleScope::~AppLocaleScope() { livingScopes().removeOne(this); }

void AppLocaleScope::setLanguage(const QString& language) {
    if (language == language_) return;
    // Stored before the signal and the event, so that receivers already read the new language.
    language_ = language;
    emit languageChanged(language_);
    notifyCoveredTrees();
}

void AppLocaleScope::coverApplication() {
    coversApplication_ = true;
    // Windows built before the application had its scope were built in Russian.
    notifyCoveredTrees();
}

void AppLocaleScope::notifyCoveredTrees() {
    if (root_ == nullptr) return;
    QList<QWidget*> trees;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Windows that have a parent are skipped, since the event reaches them through it.
        if (window->parentWidget() == nullptr && of(window) == this) trees.append(window);
    }
    const QWidget* rootTree = topOf(root_);
    // For a root nested in a window that another scope governs, only the root's own subtree is
    // notified. If its window is already listed, adding the root would deliver the event twice.
    if (std::find(trees.cbegin(), trees.cend(), rootTree) == trees.cend()) trees.append(root_);
    // A widget hands LanguageChange on to its children (child windows too), so
    // one event reaches a whole tree.
    for (QWidget* tree : trees) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(tree, &event);
    }
}

// The nearest scope at or above the widget wins, then one held elsewhere in its tree, then the
// application's. A null context goes straight to the last, and the result can be null.
AppLocaleScope* AppLocaleScope::of(const QWidget* context) {
    if (AppLocaleScope* above = scopeAtOrAbove(context)) return above;
    if (context != nullptr) {
        if (AppLocaleScope* held = heldInTreeOf(context)) return held;
    }
    return application();
}

AppLocaleScope* AppLocaleScope::heldInTreeOf(const QWidget* context) {
    const QWidget* top = topOf(context);
    AppLocaleScope* nearestTop = nullptr;
    int nearestDepth = 0;
    for (AppLocaleScope* scope : livingScopes()) {
        if (scope->root_ == nullptr || topOf(scope->root_) != top) continue;
        const int depth = parentsAbove(scope->root_);
        // The scope closest to the top wins: of depths 3 and 1 it takes 1. At equal depth the
        // older one stays, because the comparison is strict.
        if (nearestTop == nullptr || depth < nearestDepth) {
            nearestTop = scope;
            nearestDepth = depth;
        }
    }
    return nearestTop;
}

AppLocaleScope* AppLocaleScope::application() {
    const QList<AppLocaleScope*>& scopes = livingScopes();
    // Searches from the newest scope back, so the latest one that covers the application takes
    // precedence.
    const auto latest = std::find_if(scopes.crbegin(), scopes.crend(),
                                     [](const AppLocaleScope* scope) { return scope->coversApplication_; });
    return latest != scopes.crend() ? *latest : nullptr;
}

QString AppLocaleScope::languageOf(const QWidget* context) {
    const AppLocaleScope* scope = of(context);
    return scope != nullptr ? scope->language() : kSourceLanguage.toString();
}

QString AppLocaleScope::translate(const QWidget* context, const QString& text) {
    return translateForLanguage(languageOf(context), text);
}

QString AppLocaleScope::translateForLanguage(const QString& language, const QString& text) {
    return Translator::compiledIn().translate(language, text);
}

QString AppLocaleScope::normaliseSource(const QString& text) {
    return Translator::compiledIn().normaliseSource(text);
}

QString AppLocaleScope::format(const QWidget* context, const QString& templateText,
                               const PlaceholderValues& values) {
    return Translator::compiledIn().format(languageOf(context), templateText, values);
}

QString AppLocaleScope::developerLegalName(const QWidget* context) {
    return developerLegalNameForLanguage(languageOf(context));
}

QString AppLocaleScope::developerLegalNameForLanguage(const QString& language) {
    // Every language but the source language gets the Latin name. A widget without any scope
    // counts as source language and so gets the Russian one.
    return language == kSourceLanguage ? QString::fromUtf8(kDeveloperLegalNameRussian)
                                       : QString::fromUtf8(kDeveloperLegalNameLatin);
}
