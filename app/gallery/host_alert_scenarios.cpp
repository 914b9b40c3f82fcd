#include <QDialog>
#include <QVariantMap>

#include "channel_argument_cleaning.h"
#include "gallery/gallery_registry.h"
#include "l10n/app_locale_scope.h"
#include "l10n/native_monitor_strings.h"
#include "trash_confirmation.h"
#include "ui/components/app_theme.h"

namespace {

const QSize kAlertSize(500, 200);

// The labels the application pushes to the host in LANGUAGE, as the host keeps them.
MonitorStrings pushedLabels(const QString& language) {
    return cleanedMonitorStrings(QVariantMap{{"labels", nativeMonitorStringsForLanguage(language)}});
}

// The alert as the host shows it: a window of its own in the application's palette.
QWidget* alertWindow(const PromptRequest& request, bool dark, const QString& language) {
    QDialog* alert = promptDialog(nullptr, request);
    alert->setPalette(AppTheme::forMode(dark).palette());
    new AppLocaleScope(alert, language);
    return alert;
}

}  // namespace

void addHostAlertScenarios(GalleryRegistry& registry) {
    registry.add({"host-trash-confirmation", kAlertSize, nullptr, [](bool dark, const QString& language) {
                      return alertWindow(emptyTrashQuestion(pushedLabels(language)), dark, language);
                  }});
    registry.add({"host-trash-failure", kAlertSize, nullptr, [](bool dark, const QString& language) {
                      const MonitorStrings labels = pushedLabels(language);
                      return alertWindow(emptyTrashFailure(labels, monitorLabel(labels, "retry_later")), dark,
                                         language);
                  }});
}
