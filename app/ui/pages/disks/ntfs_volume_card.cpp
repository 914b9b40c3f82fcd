#include "ui/pages/disks/ntfs_volume_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/format_bytes.h"
#include "ui/components/action_button.h"
#include "ui/components/app_text.h"
#include "ui/components/composed_label.h"
#include "ui/components/fill_bar.h"
#include "ui/components/status_pill.h"
#include "ui/pages/disks/ntfs_page.h"

namespace {

const QColor kNtfsAccent(0x2F, 0x9C, 0xFF);
const QColor kNtfsLockColour(0xFF, 0xB2, 0x3D);

struct NtfsStateLabels {
    const char* state;
    const char* card;
    const char* inspection;
};

constexpr NtfsStateLabels kNtfsStateLabels[] = {
    {"clean", "чистый том", "чистый"},
    {"dirty", "dirty", "dirty — запись запрещена"},
    {"hibernated", "гибернация/Fast Startup", "гибернация/Fast Startup — запись запрещена"},
    {"repair_required", "требуется восстановление", "требуется восстановление"},
};

const NtfsStateLabels* ntfsLabelsOf(const QString& state) {
    for (const NtfsStateLabels& labels : kNtfsStateLabels) {
        if (state == QLatin1String(labels.state)) return &labels;
    }
    return nullptr;
}

AppText* ntfsValueLine(const QString& text, const TextStyle& style, QWidget* parent) {
    auto* label = new AppText(text, style, parent);
    label->setTranslate(false);
    label->setSingleLine();
    label->setOverflow(AppText::Overflow::Ellipsis);
    return label;
}

}  // namespace

QString ntfsSafetyLabel(const QString& safetyState) {
    const NtfsStateLabels* labels = ntfsLabelsOf(safetyState);
    return labels != nullptr ? QString::fromUtf8(labels->card) : QStringLiteral("не подтверждено");
}

QString ntfsInspectionLabel(const QString& volumeState) {
    const NtfsStateLabels* labels = ntfsLabelsOf(volumeState);
    return labels != nullptr ? QString::fromUtf8(labels->inspection) : QStringLiteral("не подтверждено");
}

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

NtfsVolumeCard::NtfsVolumeCard(const NtfsVolume& volume, const NtfsCardState& state, Actions actions,
                               QWidget* parent)
    : ZCard(new QWidget(), parent) {
    setTitle(volume.name, false);
    setIcon(QStringLiteral("storage"));
    setTrailing(new StatusPill(QStringLiteral("Только чтение"), kNtfsLockColour, QStringLiteral("lock")));

    QWidget* body = content();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        ntfsValueLine(volume.filesystem + QStringLiteral(" · ") + volume.device, TextStyle{}, body));
    if (!volume.mountPoint.isEmpty()) column->addWidget(ntfsValueLine(volume.mountPoint, muted(11), body));
    const qreal fraction =
        volume.totalBytes > 0 ? std::min(1.0, double(volume.usedBytes()) / double(volume.totalBytes)) : 0.0;
    column->addWidget(new FillBar(fraction, kNtfsAccent, 7, body));
    auto* figures = new QHBoxLayout();
    figures->addWidget(composedLabel(
        ComposedText(QStringLiteral("Занято ")).addSize(volume.usedBytes(), ByteStyle::PlanTotal), muted(11),
        body));
    auto* free = composedLabel(
        ComposedText(QStringLiteral("Свободно ")).addSize(volume.availableBytes, ByteStyle::PlanTotal),
        muted(11), body);
    free->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figures->addWidget(free, 1);
    column->addLayout(figures);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(9);
    const auto addButton = [&](const QString& icon, const QString& label, bool enabled,
                               std::function<void()> action) {
        auto* button = new ActionButton(ActionButton::Kind::Outlined, icon, label, body);
        button->setEnabled(enabled);
        connect(button, &ActionButton::clicked, this, std::move(action));
        buttons->addWidget(button);
        buttons_.append(button);
    };
    addButton(QStringLiteral("fact_check"), QStringLiteral("Проверить структуру"),
              !state.busy && volume.mounted, actions.inspect);
    const auto run = actions.run;
    if (!volume.mounted) {
        addButton(QStringLiteral("link"), QStringLiteral("Подключить только для чтения"), !state.busy,
                  [run] { run(QStringLiteral("mount-ro")); });
    } else {
        addButton(QStringLiteral("link_off"), QStringLiteral("Отключить"), !state.busy,
                  [run] { run(QStringLiteral("unmount")); });
        addButton(QStringLiteral("eject"), QStringLiteral("Извлечь"), !state.busy,
                  [run] { run(QStringLiteral("eject")); });
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    column->addWidget(composedLabel(ComposedText(QStringLiteral("Состояние безопасности: "))
                                        .add(ntfsSafetyLabel(volume.safetyState))
                                        .add(QStringLiteral(". "))
                                        .add(volume.writeBlockReason),
                                    muted(11), body));
    if (state.inspection) {
        TextStyle tinted;
        tinted.fontSize = 11;
        tinted.colour = kNtfsAccent;
        column->addWidget(composedLabel(ntfsInspectionSummary(*state.inspection), tinted, body));
    }
}

ActionButton* NtfsVolumeCard::button(const QString& source) const {
    for (ActionButton* button : buttons_) {
        if (button->sourceText() == source) return button;
    }
    return nullptr;
}
