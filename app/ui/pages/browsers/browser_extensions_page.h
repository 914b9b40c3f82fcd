#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/browsers/browser_extension_service.h"

class ActionButton;
class AppText;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class ZCard;

// The read-only list of the extensions in the user's browser profiles, the
// details of one, its browser's extensions page and official store page, and
// an export of the list. It never changes a browser profile.
class BrowserExtensionsPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWideLayoutWidth = 940;

    explicit BrowserExtensionsPage(const BrowserExtensionService& service, QWidget* parent = nullptr);

    void start();
    const std::optional<BrowserExtensionScan>& scanResult() const { return scan_; }
    const std::optional<BrowserExtension>& selected() const { return selected_; }
    bool loading() const { return loading_; }
    bool exporting() const { return exporting_; }
    // The scan's entries matching the search, in scan order.
    QList<BrowserExtension> filtered() const;
    // Shows a scan (or an error) as it stands, without scanning (screenshots).
    void showScan(std::optional<BrowserExtensionScan> scan, std::optional<QString> errorText = std::nullopt);

    // Entry points of user actions; no expected failure escapes them.
    QCoro::Task<> load();
    QCoro::Task<> exportList();
    QCoro::Task<> openStore();
    void openManager();
    void setQuery(const QString& query);
    void select(const BrowserExtension& extension);

    // dd.MM.yyyy hh:mm in local time.
    static QString formatDate(qint64 msecsSinceEpoch);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildToolbar(QVBoxLayout* layout);
    void buildCards();
    void arrangeCards();
    void render();
    void renderList();
    void renderDetails();

    const BrowserExtensionService& service_;
    std::optional<BrowserExtensionScan> scan_;
    std::optional<BrowserExtension> selected_;
    QString query_;
    bool loading_ = true;
    bool exporting_ = false;
    std::optional<QString> errorText_;

    QVBoxLayout* layout_ = nullptr;
    QLineEdit* search_ = nullptr;
    ActionButton* scanButton_ = nullptr;
    ActionButton* exportButton_ = nullptr;
    ZCard* errorCard_ = nullptr;
    AppText* errorLabel_ = nullptr;
    QWidget* body_ = nullptr;
    std::optional<bool> wideBody_;
    ZCard* listCard_ = nullptr;
    AppText* listCount_ = nullptr;
    QStackedWidget* listBody_ = nullptr;
    QVBoxLayout* listRows_ = nullptr;
    QList<BrowserExtension> shownRows_;
    ZCard* detailsCard_ = nullptr;
    QStackedWidget* detailsBody_ = nullptr;
    QVBoxLayout* details_ = nullptr;
};
