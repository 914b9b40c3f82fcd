#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "domain/journal/activity_log_entry.h"
#include "ui/components/table_header.h"

class AppText;
class QGridLayout;
class StatusPill;

// The columns of the journal table: time, operation, status, description.
const QList<TableCellSpec>& journalColumns();

// One 48-pixel row of the journal table; the selected one is tinted with the
// theme's primary colour.
class JournalRow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kHeight = 48;

    JournalRow(const ActivityLogEntry& entry, QWidget* parent = nullptr);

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
    AppText* operation_;
    StatusPill* status_;
    bool selected_ = false;
};

// The content of the detail card: one entry, or the empty state when none.
class JournalDetail : public QWidget {
    Q_OBJECT

  public:
    explicit JournalDetail(const std::optional<ActivityLogEntry>& entry, QWidget* parent = nullptr);

    // The entry shown; none for the empty state.
    const std::optional<ActivityLogEntry>& entry() const { return entry_; }

  private:
    void addFact(const QString& label, const QString& value);

    std::optional<ActivityLogEntry> entry_;
    QGridLayout* facts_ = nullptr;
};
