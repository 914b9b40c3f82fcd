#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/browsers/browser_page_state.h"

class AppText;
class BrowserProgressView;
class BrowserRow;
class BrowserSession;
class DetailLine;
class QStackedWidget;
class QVBoxLayout;
class RecordList;
class TickBox;
class ZCard;

// The browser data page's file view: the browsers with data, the categories to
// clean, what was found for the selected browser and the selected object. Its
// widgets are built once and brought up to the session's state in place.
class BrowserFileView : public QWidget {
    Q_OBJECT

  public:
    BrowserFileView(BrowserSession& session, QWidget* parent = nullptr);

    // Places the four cards side by side when WIDE, else one above the other.
    void arrange(bool wide);
    void render();

  private:
    ZCard* buildBrowsersCard();
    ZCard* buildCategoriesCard();
    ZCard* buildFoundCard();
    ZCard* buildDetailsCard();
    QWidget* buildDetailsItem();
    void renderBrowsers(const QList<DetectedBrowser>& browsers);
    void renderFound(const QList<DryRunItem>& items);
    void renderDetails(const QList<DryRunItem>& items);

    BrowserSession& session_;
    QWidget* body_ = nullptr;
    std::optional<bool> wideBody_;
    ZCard* browsersCard_ = nullptr;
    // One row per known browser, in browserSpecs() order; those without data are hidden.
    QList<BrowserRow*> browserRows_;
    ZCard* categoriesCard_ = nullptr;
    QList<TickBox*> tickBoxes_;
    ZCard* foundCard_ = nullptr;
    AppText* foundCount_ = nullptr;
    QStackedWidget* foundBody_ = nullptr;
    RecordList* foundList_ = nullptr;
    ZCard* detailsCard_ = nullptr;
    QStackedWidget* detailsBody_ = nullptr;
    AppText* detailCategory_ = nullptr;
    AppText* detailPath_ = nullptr;
    DetailLine* detailSize_ = nullptr;
    DetailLine* detailRisk_ = nullptr;
    QString detailItemPath_;
    BrowserProgressView* progress_ = nullptr;
};
