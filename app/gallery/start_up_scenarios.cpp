/*
 * Adds the welcome dialog and the update dialog to the gallery, each created anew by its builder
 * and given plain widget flags so that it can be embedded rather than open as a window.
 */
#include "gallery/gallery_registry.h"
#include "shell/welcome_dialog.h"
#include "ui/pages/updates/update_available_dialog.h"

void addStartUpScenarios(GalleryRegistry& registry) {
    registry.add({"welcome-dialog", WelcomeDialog::kSize, [] {
                      auto* dialog = new WelcomeDialog();
                      dialog->setWindowFlags(Qt::Widget);
                      return dialog;
                  }});
    registry.add({"update-available-dialog", QSize(460, 200), [] {
                      auto* dialog = new UpdateAvailableDialog(QStringLiteral("1.0.33"));
                      dialog->setWindowFlags(Qt::Widget);
                      return dialog;
                  }});
}
