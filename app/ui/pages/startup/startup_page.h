#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "domain/cleanup/row_selection_controller.h"
#include "domain/startup/startup_records.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/prompt_presenter.h"

class QLineEdit;
class QVBoxLayout;
class StartupClient;

// What the startup page shows; lives while the page is shown.
struct StartupPageState {
    // None before the first listing ends.
    std::optional<StartupScanResult> listing;
    bool loading = true;
    // The id of the entry being changed, kAddMarker or kBulkMarker; none when idle.
    std::optional<QString> busyMarker;
    // The highlighted row among the visible ones.
    int selectedIndex = 0;
    QString query;
    RowSelectionController selection;
};

// The row key of an entry: its id, or, without one, its source and path.
QString startupItemKey(const StartupItemResult& entry);
// System entries change only with the administrator's password.
bool startupRequiresAdministrator(const StartupItemResult& entry);

// The programs and launchd jobs that start at log-in: search, details, one by
// one or bulk enabling and disabling, removal, revealing the file, adding a
// program or file. One change at a time; every control that would start
// another is disabled meanwhile.
class StartupPage : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWideLayoutWidth = 850;
    static inline const QString kAddMarker = QStringLiteral("__add__");
    static inline const QString kBulkMarker = QStringLiteral("__bulk__");
    // A state cell's spinner and switch hand over to each other in this time.
    static constexpr int kStateFadeMilliseconds = 160;

    explicit StartupPage(const StartupClient& client, const PromptPresenter& prompts = modalPrompts(),
                         DialogPresenter presenter = windowModalDialogPresenter(), QWidget* parent = nullptr);

    // Runs the first listing.
    void start();
    const StartupPageState& state() const { return state_; }
    // Shows STATE as it stands, without listing (screenshots).
    void showState(StartupPageState state);

    // The entries the query lets through, in the listing's order.
    QList<StartupItemResult> visibleItems() const;
    // The keys of the visible entries that may change.
    QStringList selectableKeys() const;
    void setQuery(const QString& query);
    void selectRow(int visibleIndex);
    void tickRow(const QString& key, bool ticked, bool shift);
    void tickAll(bool ticked);

    QCoro::Task<> scan();
    QCoro::Task<> changeStartup(StartupItemResult entry, bool enabled);
    QCoro::Task<> changeSelectedStartup(bool enabled);
    QCoro::Task<> removeStartup(StartupItemResult entry);
    QCoro::Task<> openStartupLocation(StartupItemResult entry);
    QCoro::Task<> addStartup();

    // "5 сек." below a minute, "1 мин. 5 сек." from then on, in the page's language.
    QString formatBootDuration(qint64 milliseconds) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // What a changeable entry's state cell showed, so that the next render can
    // fade from it.
    struct StateLook {
        bool spinner = false;
        bool on = false;
        bool enabled = false;
    };

    void render();
    QWidget* toolbar();
    QWidget* tableCard();
    QWidget* tableRows(const QList<StartupItemResult>& visible);
    QWidget* row(const StartupItemResult& entry, int visibleIndex);
    QWidget* stateCell(const StartupItemResult& entry);
    // The switch, or the spinner, of a changeable entry's state cell.
    static QWidget* stateIndicator(const StateLook& look);
    QWidget* detailCard();
    QWidget* details(const StartupItemResult& entry);
    // Stores a fresh listing: first row highlighted, no row ticked.
    void takeListing(StartupScanResult listing);
    void showFailure(const QString& message);

    const StartupClient& client_;
    const PromptPresenter& prompts_;
    DialogPresenter presenter_;
    StartupPageState state_;
    std::optional<bool> renderedWide_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    // Kept across renders, so typing keeps its focus.
    QLineEdit* search_;
    // The state cells of the render being built and of the one before, by row key.
    QHash<QString, StateLook> shownStateLooks_;
    QHash<QString, StateLook> previousStateLooks_;
};
