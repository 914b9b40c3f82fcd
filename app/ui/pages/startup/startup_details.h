#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "domain/startup/startup_records.h"

class AppText;
class DetailLine;
class QStackedWidget;
class StartupDetailButton;
class StartupSession;
class ZCard;

// The startup page's details card: the highlighted entry's facts, path and
// buttons (reveal, switch, remove) with a notice on what a change does; with
// no visible entry, "Выберите программу". Built once, updated in place.
class StartupDetails : public QWidget {
    Q_OBJECT

  public:
    // The details make their card, which holds them: place card() in the page.
    explicit StartupDetails(const StartupSession& session);

    ZCard* card() const { return card_; }
    void render();

  signals:
    void revealRequested(const StartupItemResult& entry);
    void changeRequested(const StartupItemResult& entry, bool on);
    void removeRequested(const StartupItemResult& entry);

  private:
    QWidget* buildBody();
    void buildButtons(QWidget* body, QLayout* column);
    void showEntry(const StartupItemResult& entry, bool idle);

    const StartupSession& session_;
    QStackedWidget* stack_;
    StartupItemResult shown_;
    AppText* name_ = nullptr;
    QList<DetailLine*> lines_;
    AppText* path_ = nullptr;
    StartupDetailButton* reveal_ = nullptr;
    StartupDetailButton* change_ = nullptr;
    StartupDetailButton* remove_ = nullptr;
    AppText* notice_ = nullptr;
    ZCard* card_;
};
