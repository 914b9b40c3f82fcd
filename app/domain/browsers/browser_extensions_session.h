#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "bridge/attempt.h"
#include "domain/browsers/browser_extension_service.h"

// What the browser extensions page shows.
struct BrowserExtensionsState {
    std::optional<BrowserExtensionScan> scan;
    std::optional<BrowserExtension> selected;
    QString query;
    bool loading = true;
    bool exporting = false;
    // Why the last scan failed; the list before it stays.
    std::optional<QString> errorText;

    // The scan's entries matching the query, in scan order.
    QList<BrowserExtension> filtered() const;
};

// The browser extensions page's state and operations apart from its widgets:
// the read-only scan of the profiles, the search, the selected extension, its
// browser's and store's pages, and the export of the list. Every change emits
// changed(); notices for the message bar come through noticed().
class BrowserExtensionsSession : public QObject {
    Q_OBJECT

  public:
    explicit BrowserExtensionsSession(const BrowserExtensionService& service, QObject* parent = nullptr);

    const BrowserExtensionsState& state() const { return state_; }
    // Shows a scan (or an error) as it stands, without scanning (screenshots).
    void showScan(std::optional<BrowserExtensionScan> scan, std::optional<QString> errorText = std::nullopt);

    // Scans the profiles again; the selected extension stays selected while it is found.
    QCoro::Task<> load();
    // Writes the list to a new file in the exports folder: the file's path, or
    // the failure; neither while there is nothing to export or an export runs.
    QCoro::Task<Attempt<QString>> exportList();
    QCoro::Task<> openStore();
    void openManager();
    void setQuery(const QString& query);
    void select(const BrowserExtension& extension);

  signals:
    void changed();
    // A text for the message bar; FAILURE marks a failure notice.
    void noticed(const QString& text, bool failure);

  private:
    void selectAfterScan();

    const BrowserExtensionService& service_;
    BrowserExtensionsState state_;
};
