#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>
#include <optional>

#include "domain/browsers/browser_records.h"

class AppText;
class BrowserPage;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// "Данные по сайтам": the sites that keep local data in the browser profiles,
// sorted by the page's sort key, each with its exclusion toggle and its own
// cleanup. Drawn from the page's state; it keeps nothing of its own.
class BrowserDomainView : public QWidget {
    Q_OBJECT

  public:
    BrowserDomainView(BrowserPage& page, QWidget* parent = nullptr);

    // Brings the table up to the page's state.
    void render();

    // "Нет данных" without a time, else the local date as dd.mm.yyyy.
    static QString lastUsedText(const std::optional<qint64>& lastUsedAtMs);

    // User actions; no error escapes them.
    QCoro::Task<> toggleExclusion(BrowserDomainItem row);
    QCoro::Task<> cleanDomain(BrowserDomainItem row);

  private:
    QWidget* buildRow(const BrowserDomainItem& row, bool excluded, QWidget* parent);
    QCoro::Task<> cleanConfirmedDomain(BrowserDomainItem row);

    BrowserPage& page_;
    AppText* count_;
    QToolButton* sortButton_;
    QStackedWidget* body_;
    QWidget* rowsHolder_;
    QVBoxLayout* rows_;
    // What the rows show, to rebuild them only when it changed.
    QList<BrowserDomainItem> shownRows_;
    QSet<QString> shownExcluded_;
    bool rowsShown_ = false;
};
