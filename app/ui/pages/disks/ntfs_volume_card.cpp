/*
 * Turns an NTFS volume and its card state into the texts, fill bar and buttons of one card. The
 * constructor makes the widgets blank, and showVolume() then fills them and may be called again
 * with another volume, since it sets each changing part anew. Safety and inspection wording come
 * from one table of states, with a common fallback for a state the table lacks. Button clicks
 * leave through the two callbacks in Actions; the card itself changes nothing on the disk.
 */
#include "ui/pages/disks/ntfs_volume_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/disks/ntfs_session.h"
#include "l10n/format_bytes.h"
#include "ui/components/accent_colours.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/box_layouts.h"
#include "ui/components/composed_label.h"
#include "ui/components/fill_bar.h"
#include "ui/components/status_pill.h"
#include "ui/components/value_line.h"

namespace {

// One state key with its two wordings: short for the safety line, longer for the inspection line.
struct NtfsStateLabels {
    const char* state;
    const char* card;
    const char* inspection;
};

// The keys are compared as Latin-1 and the labels decoded as UTF-8, so a new key has to stay plain
// ASCII while its labels may be Russian.
constexpr NtfsStateLabels kNtfsStateLabels[] = {
    {"clean", "чистый том", "чистый"},
    {"dirty", "dirty", "dirty — запись запрещена"},
    {"hibernated", "гибернация/Fast Startup", "гибернация/Fast Startup — запись запрещена"},
    {"repair_required", "требуется восстановление", "требуется восстановление"},
};

// Matches the whole key, case included: "dirty" finds its row, "Dirty" gives null. The pointer
// leads into the static table, so it stays valid and nobody frees it.
const NtfsStateLabels* ntfsLabelsOf(const QString& state) {
    for (const NtfsStateLabels& labels : kNtfsStateLabels) {
        if (state == QLatin1String(labels.state)) return &labels;
    }
    return nullptr;
}

}  // namespace

// A state outside the table reads "не подтверждено", so an unknown value is never presented as a
// clean volume.
QString ntfsSafetyLabel(const QString& safetyState) {
    const NtfsStateLabels* labels = ntfsLabelsOf(safetyState);
    return labels != nullptr ? QString::fromUtf8(labels->card) : QStringLiteral("не подтверждено");
}

// Same lookup as ntfsSafetyLabel() but the other column: "dirty" becomes "dirty — запись
// запрещена" here.
QString ntfsInspectionLabel(const QString& volumeState) {
    const NtfsStateLabels* labels = ntfsLabelsOf(volumeState);
    return labels != nullptr ? QString::fromUtf8(labels->inspection) : QStringLiteral("не подтверждено");
}

// The counted templates run on to "MFT record " so that the word for sectors can agree with
// sectorsPerCluster; the record size and its unit follow as separate parts.
ComposedText ntfsInspectionSummary(const NtfsInspection& inspection) {
    return ComposedText(QStringLiteral("Проверка: "))
        .add(ntfsInspectionLabel(inspection.volumeState))
        .add(QStringLiteral(" · сектор "))
        .addValue(QString::number(inspection.bytesPerSector))
        .add(QStringLiteral(" Б · кластер "))
        .add(SentenceTemplate::counted(QStringLiteral("{count} секторов · MFT record "),
                                       QStringLiteral("{count} сектор · MFT record "),
                                       inspection.sectorsPerCluster))
        .addValue(QString::number(inspection.fileRecordSize))
        .add(QStringLiteral(" Б"));
}

NtfsVolumeCard::NtfsVolumeCard(Actions actions, QWidget* parent) : ZCard(new QWidget(), parent) {
    setIcon(QStringLiteral("storage"));
    setTrailing(new StatusPill(QStringLiteral("Только чтение"), accent::amber, QStringLiteral("lock")));
    QWidget* body = content();
    auto* column = columnLayout(body, 8);
    device_ = valueLine(QString(), TextStyle{}, body);
    column->addWidget(device_);
    mountPoint_ = valueLine(QString(), muted(11), body);
    column->addWidget(mountPoint_);
    fill_ = new FillBar(0, accent::blue, 7, body);
    column->addWidget(fill_);
    auto* figures = new QHBoxLayout();
    used_ = new AppText(ComposedText(), muted(11), body);
    figures->addWidget(used_);
    free_ = new AppText(ComposedText(), muted(11), body);
    free_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(free_, 1);
    column->addLayout(figures);
    // Has to exist before the first addButton() call, which appends to it.
    buttonRow_ = rowLayout(nullptr, 9);
    inspectButton_ = addButton(QStringLiteral("fact_check"), QStringLiteral("Проверить структуру"),
                               std::move(actions.inspect));
    // Moved into a local first because three lambdas each keep their own copy. Taking
    // actions.inspect earlier leaves this member untouched.
    const auto run = std::move(actions.run);
    mountButton_ = addButton(QStringLiteral("link"), QStringLiteral("Подключить только для чтения"),
                             [run] { run(QStringLiteral("mount-ro")); });
    unmountButton_ = addButton(QStringLiteral("link_off"), QStringLiteral("Отключить"),
                               [run] { run(QStringLiteral("unmount")); });
    ejectButton_ = addButton(QStringLiteral("eject"), QStringLiteral("Извлечь"),
                             [run] { run(QStringLiteral("eject")); });
    // Takes the spare width, so the visible buttons stay together on the left when others are
    // hidden.
    buttonRow_->addStretch(1);
    column->addLayout(buttonRow_);
    safety_ = new AppText(ComposedText(), muted(11), body);
    column->addWidget(safety_);
    inspection_ = new AppText(ComposedText(), TextStyle{.fontSize = 11, .colour = accent::blue}, body);
    column->addWidget(inspection_);
}

// Buttons appear in the order of the calls. Each becomes a child of the card's content, and its
// action lives in the connection, which ends with the button or the card.
ActionButton* NtfsVolumeCard::addButton(const QString& icon, const QString& label,
                                        std::function<void()> action) {
    auto* button = new ActionButton(ActionButton::Kind::Outlined, icon, label, content());
    connect(button, &ActionButton::clicked, this, std::move(action));
    buttonRow_->addWidget(button);
    return button;
}

// Covers every part that depends on the volume or its state, because the page reuses a card for
// whichever volume comes to its index. A new volume field shown on the card must be set here on
// each call too, or the previous volume's value stays.
void NtfsVolumeCard::showVolume(const NtfsVolume& volume, const NtfsCardState& state) {
    setTitle(volume.name, false);
    device_->setText(volume.filesystem + QStringLiteral(" · ") + volume.device);
    mountPoint_->setText(volume.mountPoint);
    mountPoint_->setVisible(!volume.mountPoint.isEmpty());
    // 750 used of 1000 gives 0.75. A total of 0 would divide by zero, so it shows an empty bar,
    // and a used size above the total is capped at a full one.
    fill_->setFraction(
        volume.totalBytes > 0 ? std::min(1.0, double(volume.usedBytes()) / double(volume.totalBytes)) : 0.0);
    used_->setText(ComposedText(QStringLiteral("Занято ")).addSize(volume.usedBytes(), ByteStyle::PlanTotal));
    free_->setText(
        ComposedText(QStringLiteral("Свободно ")).addSize(volume.availableBytes, ByteStyle::PlanTotal));
    // Inspection needs a mounted volume, so this button is greyed out rather than hidden and is
    // left out of the loop below, which looks at busy alone.
    inspectButton_->setEnabled(!state.busy && volume.mounted);
    mountButton_->setVisible(!volume.mounted);
    unmountButton_->setVisible(volume.mounted);
    ejectButton_->setVisible(volume.mounted);
    for (ActionButton* button : {mountButton_, unmountButton_, ejectButton_}) button->setEnabled(!state.busy);
    safety_->setText(ComposedText(QStringLiteral("Состояние безопасности: "))
                         .add(ntfsSafetyLabel(volume.safetyState))
                         .add(QStringLiteral(". "))
                         .add(volume.writeBlockReason));
    // Without an inspection the old text stays in the label but is hidden, so it can't be read as
    // this volume's result.
    inspection_->setVisible(state.inspection.has_value());
    if (state.inspection) inspection_->setText(ntfsInspectionSummary(*state.inspection));
}

// Tests isHidden() rather than isVisible(), so a button is found even while the card or its page
// is off screen. On an unmounted volume "Отключить" gives null, while a disabled button is still
// returned.
ActionButton* NtfsVolumeCard::button(const QString& source) const {
    for (ActionButton* button : {inspectButton_, mountButton_, unmountButton_, ejectButton_}) {
        if (!button->isHidden() && button->sourceText() == source) return button;
    }
    return nullptr;
}
