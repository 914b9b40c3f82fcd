#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "domain/journal/activity_log_entry.h"
#include "ui/components/table_header.h"

class AppText;
class QStackedWidget;
class StatusPill;
class TintedIcon;

// The columns of the journal table: time, operation, status, description.
const QList<TableCellSpec>& journalColumns();

// One 48-pixel row of the journal table; the selected one is tinted with the
// theme's primary colour. A row is kept and given the next entry on a refresh.
class JournalRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 48;

    explicit JournalRow(QWidget* parent = nullptr);

    void setEntry(const ActivityLogEntry& entry);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QString operationText() const;
    StatusPill* statusPill() const { return status_; }

  signals:
    void tapped();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    AppText* time_;
    AppText* operation_;
    StatusPill* status_;
    AppText* details_;
    // The stored details, shown in the reader's language.
    QString detailsSource_;
    bool selected_ = false;
};

// The content of the detail card: one entry, or the empty state when none.
// Built once; showing another entry changes its texts in place.
class JournalDetail : public QWidget {
    Q_OBJECT

  public:
    explicit JournalDetail(QWidget* parent = nullptr);

    void setEntry(const std::optional<ActivityLogEntry>& entry);
    // The entry shown; none for the empty state.
    const std::optional<ActivityLogEntry>& entry() const { return entry_; }

  private:
    QWidget* buildEntryView();
    AppText* addFact(QGridLayout* facts, const QString& label);

    std::optional<ActivityLogEntry> entry_;
    QStackedWidget* stack_;
    TintedIcon* badge_ = nullptr;
    AppText* operation_ = nullptr;
    AppText* time_ = nullptr;
    AppText* status_ = nullptr;
    AppText* details_ = nullptr;
    QString detailsSource_;
};
