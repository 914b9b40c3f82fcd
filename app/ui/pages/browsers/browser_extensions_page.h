#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/browsers/browser_extensions_session.h"

class ActionButton;
class AppText;
class BrowserExtensionDetails;
class ExtensionRow;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class ZCard;

// The read-only list of the extensions in the user's browser profiles, the
// details of one, its browser's extensions page and official store page, and
// an export of the list. It never changes a browser profile. Draws its
// BrowserExtensionsSession; its widgets are built once and updated in place.
class BrowserExtensionsPage : public QWidget {
    Q_OBJECT

  public:
    explicit BrowserExtensionsPage(const BrowserExtensionService& service, QWidget* parent = nullptr);

    void start();
    BrowserExtensionsSession& session() { return *session_; }
    const BrowserExtensionsState& state() const { return session_->state(); }
    // Shows a scan (or an error) as it stands, without scanning (screenshots).
    void showScan(std::optional<BrowserExtensionScan> scan, std::optional<QString> errorText = std::nullopt) {
        session_->showScan(std::move(scan), std::move(errorText));
    }

    // The export of the list, told on the message bar; no failure escapes it.
    QCoro::Task<> exportList();

  private:
    void buildToolbar(QVBoxLayout* layout);
    void buildErrorCard(QVBoxLayout* layout);
    void buildCards();
    void render();
    void renderList();
    void renderDetails();

    BrowserExtensionsSession* session_;

    QVBoxLayout* layout_ = nullptr;
    QLineEdit* search_ = nullptr;
    ActionButton* scanButton_ = nullptr;
    ActionButton* exportButton_ = nullptr;
    ZCard* errorCard_ = nullptr;
    AppText* errorLabel_ = nullptr;
    ZCard* listCard_ = nullptr;
    AppText* listCount_ = nullptr;
    QStackedWidget* listBody_ = nullptr;
    QVBoxLayout* listRows_ = nullptr;
    // The rows made so far, in display order; those past the shown count are hidden.
    QList<ExtensionRow*> rowWidgets_;
    ZCard* detailsCard_ = nullptr;
    QStackedWidget* detailsBody_ = nullptr;
    BrowserExtensionDetails* details_ = nullptr;
};
