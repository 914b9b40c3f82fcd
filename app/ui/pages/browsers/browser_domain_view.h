#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/browsers/browser_records.h"
#include "ui/components/composed_text.h"

class AppText;
class BrowserSession;
class BrowserSiteRow;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// "Данные по сайтам": the sites that keep local data in the browser profiles,
// sorted by the session's sort key, each with its exclusion toggle and its own
// cleanup. Drawn from the session's state; its rows are kept and filled again
// in place.
class BrowserDomainView : public QWidget {
    Q_OBJECT

  public:
    BrowserDomainView(BrowserSession& session, QWidget* parent = nullptr);

    // Brings the table up to the session's state.
    void render();

    // "Нет данных" without a time, else the local day in the date form of the
    // language it is shown in.
    static ComposedText lastUsedText(const std::optional<qint64>& lastUsedAtMs);

  signals:
    // The clean button of ROW was clicked: the page asks, closes the browsers and cleans.
    void cleanRequested(const BrowserDomainItem& row);

  private:
    QWidget* buildTrailing();

    BrowserSession& session_;
    AppText* count_;
    QToolButton* sortButton_;
    QStackedWidget* body_;
    QVBoxLayout* rows_;
    // The rows made so far, in display order; those past the shown count are hidden.
    QList<BrowserSiteRow*> rowWidgets_;
};
