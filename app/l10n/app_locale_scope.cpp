#include "l10n/app_locale_scope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include "app_build_settings.h"

namespace {

constexpr char kScopeProperty[] = "kalvorLocaleScope";

}  // namespace

AppLocaleScope::AppLocaleScope(QWidget* root, const QString& language)
    : QObject(root), root_(root), language_(language) {
    root->setProperty(kScopeProperty, QVariant::fromValue(QPointer<AppLocaleScope>(this)));
    // Texts already below the root were built in another language.
    notifyTree();
}

void AppLocaleScope::setLanguage(const QString& language) {
    if (language == language_) return;
    language_ = language;
    emit languageChanged(language_);
    notifyTree();
}

void AppLocaleScope::notifyTree() {
    if (root_ == nullptr) return;
    // A widget hands LanguageChange on to its children, so one event reaches the whole tree.
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(root_, &event);
}

AppLocaleScope* AppLocaleScope::of(const QWidget* context) {
    for (const QWidget* widget = context; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant scope = widget->property(kScopeProperty);
        if (!scope.isValid()) continue;
        if (AppLocaleScope* found = scope.value<QPointer<AppLocaleScope>>()) return found;
    }
    return nullptr;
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
    return language == kSourceLanguage ? QString::fromUtf8(kDeveloperLegalNameRussian)
                                       : QString::fromUtf8(kDeveloperLegalNameLatin);
}
