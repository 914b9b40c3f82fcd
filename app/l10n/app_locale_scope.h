#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "l10n/translator.h"

class QWidget;

// The selected interface language of a widget tree, and the translation calls
// that every visible text goes through.
//
// A scope covers its root widget and everything below it (dialogs parented
// there included). Changing the language sends a LanguageChange event through
// that tree, so that text widgets retranslate themselves; setting the same
// language again changes nothing.
class AppLocaleScope : public QObject {
    Q_OBJECT

  public:
    explicit AppLocaleScope(QWidget* root, const QString& language = kSourceLanguage.toString());

    QString language() const { return language_; }
    void setLanguage(const QString& language);

    // The nearest scope at or above the widget; null when there is none.
    static AppLocaleScope* of(const QWidget* context);
    // The language of the nearest scope; "Русский" when there is none.
    static QString languageOf(const QWidget* context);

    static QString translate(const QWidget* context, const QString& text);
    static QString translateForLanguage(const QString& language, const QString& text);
    static QString normaliseSource(const QString& text);
    static QString format(const QWidget* context, const QString& templateText,
                          const PlaceholderValues& values);

    static QString developerLegalName(const QWidget* context);
    // The Russian form for "Русский", the Latin form for every other language.
    static QString developerLegalNameForLanguage(const QString& language);

  signals:
    void languageChanged(const QString& language);

  private:
    void notifyTree();

    QPointer<QWidget> root_;
    QString language_;
};
