#pragma once

#include <QString>
#include <functional>

#include "domain/disks/ntfs_records.h"
#include "ui/components/composed_text.h"
#include "ui/components/z_card.h"

class ActionButton;
struct NtfsCardState;

// The card label of a volume's safety state.
QString ntfsSafetyLabel(const QString& safetyState);
// The label of an inspection's volume state.
QString ntfsInspectionLabel(const QString& volumeState);
// "Проверка: ..." with the geometry of INSPECTION.
ComposedText ntfsInspectionSummary(const NtfsInspection& inspection);

// One NTFS partition: what it is, its fill, the actions its mount state allows,
// why writing is blocked and the last inspection.
class NtfsVolumeCard : public ZCard {
    Q_OBJECT

  public:
    struct Actions {
        std::function<void()> inspect;
        // Given "mount-ro", "unmount" or "eject".
        std::function<void(const QString&)> run;
    };

    NtfsVolumeCard(const NtfsVolume& volume, const NtfsCardState& state, Actions actions,
                   QWidget* parent = nullptr);

    // The button labelled SOURCE; null when the card has none.
    ActionButton* button(const QString& source) const;

  private:
    QList<ActionButton*> buttons_;
};
