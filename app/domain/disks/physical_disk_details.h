#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "domain/disks/disk_records.h"
#include "l10n/sentence_template.h"

// What the disk health page says about one physical disk. Texts are Russian
// source texts; a counter the controller did not report is never taken for 0.
namespace PhysicalDiskDetails {

bool isHdd(const PhysicalDiskItemResult& disk);
bool isUsbHdd(const PhysicalDiskItemResult& disk);

// "Нет", or the words of the set warning bits joined by ", ".
QString nvmeCriticalWarning(qint64 value);

// The values the controller did not report, in the note's order; empty when
// none is missing.
QStringList missingValues(const PhysicalDiskItemResult& disk);

enum class Tone { Green, Grey, Amber, Orange, Red, Blue, Indigo };

// The colour of the health word.
Tone healthTone(const QString& healthWord);

struct SummaryTile {
    QString label;
    SentenceTemplate value;
    Tone tone;
};
// "Состояние", "Температура", "Ресурс", "Наработка".
QList<SummaryTile> summary(const PhysicalDiskItemResult& disk);

struct Recommendation {
    Tone tone;
    QString icon;
    SentenceTemplate text;
};
QList<Recommendation> recommendations(const PhysicalDiskItemResult& disk);

// One line of the controller table.
struct SmartRow {
    QString label;
    SentenceTemplate value;
    bool received;
};
QList<SmartRow> smartRows(const PhysicalDiskItemResult& disk);

// The disk whose volumes hold MOUNT, compared without trailing slashes and with
// backslashes as slashes; -1 when none.
qsizetype physicalIndexForMount(const QString& mount, const QList<PhysicalDiskItemResult>& disks);
// The volumes joined by ", ", or "тома не определены".
QString physicalVolumeLabel(const PhysicalDiskItemResult& disk);
// The same disk between two scans: name, size and bus.
QString physicalKey(const PhysicalDiskItemResult& disk);

}  // namespace PhysicalDiskDetails
