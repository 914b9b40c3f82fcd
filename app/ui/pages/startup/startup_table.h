#pragma once

#include <QList>
#include <QWidget>

#include "domain/startup/startup_records.h"

class AppText;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class StartupRowView;
class StartupSession;
class TickBox;
class ZCard;

// The startup page's table card: the search field, the header with its
// select-all box and one row per visible entry. Built once; a change of the
// session updates its rows in place (rows are reused, surplus ones hidden), so
// the scroll position, the focus and the search field's typing survive.
class StartupTable : public QWidget {
    Q_OBJECT

  public:
    // The table makes its card, which holds it: place card() in the page.
    explicit StartupTable(StartupSession& session);

    ZCard* card() const { return card_; }
    QLineEdit* searchField() const { return search_; }
    QScrollArea* rowsScroll() const { return scroll_; }
    void render();

  signals:
    // A row's switch asks for ENTRY to be turned ON or off.
    void changeRequested(const StartupItemResult& entry, bool on);

  private:
    void buildHeader(QVBoxLayout* column);
    void buildBody(QVBoxLayout* column);
    void renderRows(const QList<StartupItemResult>& visible);
    void showCount(qsizetype count);
    StartupRowView* rowAt(int index);

    StartupSession& session_;
    QLineEdit* search_;
    TickBox* selectAll_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* emptyListing_ = nullptr;
    QWidget* nothingFound_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QList<StartupRowView*> rows_;
    ZCard* card_ = nullptr;
    qsizetype shownCount_ = 0;
};
