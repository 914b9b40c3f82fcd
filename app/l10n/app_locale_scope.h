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
// there included). A widget with no scope above it takes the scope held in its
// own widget tree (a dialog parented to the host's window, which holds the
// application's window), and, outside every such tree, the application's scope
// (the host's panel, a dialog parented nowhere). Changing the language sends a
// LanguageChange event through every tree the scope covers, so that text
// widgets retranslate themselves; setting the same language again changes
// nothing.
class AppLocaleScope : public QObject {
    Q_OBJECT

  public:
    explicit AppLocaleScope(QWidget* root, const QString& language = kSourceLanguage.toString());
    ~AppLocaleScope() override;

    QString language() const { return language_; }
    void setLanguage(const QString& language);

    // Makes this the application's scope: the language of every widget of the
    // process that no other scope covers. The latest such scope still alive is
    // the application's.
    void coverApplication();

    // The scope that covers the widget: the nearest at or above it, else the
    // one nearest the top of its widget tree, else the application's; null
    // when there is none.
    static AppLocaleScope* of(const QWidget* context);
    // The language of the scope that covers the widget; "Русский" when there is none.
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
    // The scope whose root is nearest the top of CONTEXT's widget tree.
    static AppLocaleScope* heldInTreeOf(const QWidget* context);
    // The latest scope alive that covers the application.
    static AppLocaleScope* application();
    // Sends a LanguageChange event once through each widget tree this scope covers.
    void notifyCoveredTrees();

    QPointer<QWidget> root_;
    QString language_;
    bool coversApplication_ = false;
};
