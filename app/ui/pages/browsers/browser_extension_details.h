#pragma once

#include <QWidget>

#include "domain/browsers/browser_extension_service.h"
#include "ui/components/composed_text.h"

class ActionButton;
class AppText;
class ExtensionFact;
class PermissionChips;
class QLabel;

// A name or a version as shown: the service's placeholders translated, what a
// profile says as it is.
ComposedText extensionValue(const QString& value);

// The details of one extension: its facts, its id, its permissions, and the
// buttons to its browser's extensions page and its official store page. Built
// once and filled again in place for each extension shown.
class BrowserExtensionDetails : public QWidget {
    Q_OBJECT

  public:
    explicit BrowserExtensionDetails(QWidget* parent = nullptr);

    void showExtension(const BrowserExtension& extension);

  signals:
    void managerRequested();
    void storeRequested();

  private:
    void buildButtons();

    AppText* name_;
    ExtensionFact* browser_;
    ExtensionFact* version_;
    ExtensionFact* publisher_;
    ExtensionFact* state_;
    ExtensionFact* trust_;
    ExtensionFact* modified_;
    QLabel* id_;
    PermissionChips* permissions_;
    AppText* noPermissions_;
    AppText* note_;
    ActionButton* manager_ = nullptr;
    ActionButton* store_ = nullptr;
};
