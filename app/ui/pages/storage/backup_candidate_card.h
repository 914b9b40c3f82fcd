#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "domain/storage/backup_records.h"
#include "ui/components/composed_text.h"

class AppText;
class MaterialIconView;
class ProgressRing;
class QHBoxLayout;
class QToolButton;
class TickBox;

// One backup or image of the backup page: its box, an icon by kind in the risk
// colour, name, purpose and path, the reveal button, size, date and what may be
// done with it. Shows whichever candidate the page gives it, updated in place.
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

    // ONSELECT hears the box's new value, ONOPEN the reveal button, both for the candidate shown.
    BackupCandidateCard(std::function<void(bool)> onSelect, std::function<void()> onOpen,
                        QWidget* parent = nullptr);

    void showCandidate(const BackupCandidate& candidate, Flags flags);
    const BackupCandidate& candidate() const { return candidate_; }

    // The icon of a kind, compared lower-cased.
    static QString iconFor(const QString& kind);
    static QColor riskColour(const QString& risk);
    // The day of the modification time in the date form of the language it is
    // shown in, or that it is unknown.
    static ComposedText dateLabel(qint64 modifiedAtMs);

    TickBox* tickBox() const { return tickBox_; }
    QToolButton* openButton() const { return openButton_; }
    QString iconName() const { return iconName_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildTexts(QHBoxLayout* row);
    void buildOpenButton(QHBoxLayout* row);
    void buildFigures(QHBoxLayout* row);
    void showOpening(bool opening);

    BackupCandidate candidate_;
    bool opening_ = false;
    TickBox* tickBox_;
    MaterialIconView* icon_;
    AppText* name_ = nullptr;
    AppText* purpose_ = nullptr;
    AppText* path_ = nullptr;
    QToolButton* openButton_ = nullptr;
    ProgressRing* openingRing_ = nullptr;
    AppText* size_ = nullptr;
    AppText* date_ = nullptr;
    AppText* use_ = nullptr;
    QString iconName_;
};
