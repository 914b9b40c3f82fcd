#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "domain/storage/backup_records.h"

class QToolButton;
class TickBox;

// One backup or image of the backup page: its box, an icon by kind in the risk
// colour, name, purpose and path, the reveal button, size, date and what may be
// done with it.
class BackupCandidateCard : public QWidget {
    Q_OBJECT

  public:
    struct Flags {
        bool selected = false;
        // Nothing is being moved and no location revealed.
        bool enabled = true;
        // This candidate's location is being revealed.
        bool opening = false;
    };

    BackupCandidateCard(const BackupCandidate& candidate, Flags flags, std::function<void(bool)> onSelect,
                        std::function<void()> onOpen, QWidget* parent = nullptr);

    // The icon of a kind, compared lower-cased.
    static QString iconFor(const QString& kind);
    static QColor riskColour(const QString& risk);
    // The day of the modification time as dd.MM.yyyy, or that it is unknown.
    static QString dateLabel(qint64 modifiedAtMs);

    TickBox* tickBox() const { return tickBox_; }
    QToolButton* openButton() const { return openButton_; }
    QString iconName() const { return iconName_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TickBox* tickBox_;
    QToolButton* openButton_;
    QString iconName_;
};
