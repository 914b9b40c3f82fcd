#pragma once

#include <QString>
#include <functional>

#include "domain/disks/ntfs_records.h"
#include "ui/components/composed_text.h"
#include "ui/components/z_card.h"

class ActionButton;
class AppText;
class FillBar;
struct NtfsCardState;

// The card label of a volume's safety state.
QString ntfsSafetyLabel(const QString& safetyState);
// The label of an inspection's volume state.
QString ntfsInspectionLabel(const QString& volumeState);
// "Проверка: ..." with the geometry of INSPECTION.
ComposedText ntfsInspectionSummary(const NtfsInspection& inspection);

// One NTFS partition: what it is, its fill, the actions its mount state allows,
// why writing is blocked and the last inspection. Shows each volume it is given
// in the same widgets.
class NtfsVolumeCard : public ZCard {
    Q_OBJECT

  public:
    struct Actions {
        std::function<void()> inspect;
        // Given "mount-ro", "unmount" or "eject".
        std::function<void(const QString&)> run;
    };

    explicit NtfsVolumeCard(Actions actions, QWidget* parent = nullptr);
    void showVolume(const NtfsVolume& volume, const NtfsCardState& state);

    // The shown button labelled SOURCE; null when the card shows none.
    ActionButton* button(const QString& source) const;

  private:
    ActionButton* addButton(const QString& icon, const QString& label, std::function<void()> action);

    AppText* device_;
    AppText* mountPoint_;
    FillBar* fill_;
    AppText* used_;
    AppText* free_;
    class QHBoxLayout* buttonRow_;
    ActionButton* inspectButton_;
    ActionButton* mountButton_;
    ActionButton* unmountButton_;
    ActionButton* ejectButton_;
    AppText* safety_;
    AppText* inspection_;
};
