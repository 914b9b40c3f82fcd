#pragma once

#include <QList>
#include <QString>
#include <utility>

#include "l10n/sentence_template.h"

// The details the App writes in the journal: whole Russian sentences with
// placeholders. The journal stores them filled, in Russian; the journal page
// reads a stored text back into its sentence to show it in another language.
//
// A placeholder's name says what it holds: a count ("{count}", "{rules}", ...)
// is digits, "{size}" and "{remaining}" sizes as the bridge writes them,
// "{digest}" the start of a plan digest, "{name}", "{path}" and "{manager}"
// names shown as they are; "{source}" is one engine word and "{title}",
// "{state}" and "{reason}" are interface texts, each translated on its own.
namespace journal_detail {

inline const QString kStartupItems = QStringLiteral("{count} элементов · {source}");
inline const QString kBrowserDomains = QStringLiteral("{count} доменов · {source}");
inline const QString kPlanObjects = QStringLiteral("{count} объектов · {digest}");
inline const QString kMovedObjects = QStringLiteral("{count} объектов · {size}");
inline const QString kPreviewObjects = QStringLiteral("{count} объектов · {source}");
inline const QString kObjects = QStringLiteral("{count} объектов");
inline const QString kDuplicateGroups = QStringLiteral("{count} групп · {source}");
inline const QString kMovedCopies = QStringLiteral("{count} копий · {size}");
// A cleanup's outcome, three counts joined by kCleanupOutcomeSeparator:
// "3 перемещено · 1,50 ГБ; 1 пропущено; 0 ошибок".
inline const QString kCleanupMoved = QStringLiteral("{count} перемещено · {size}");
inline const QString kCleanupSkipped = QStringLiteral("{count} пропущено");
inline const QString kCleanupFailed = QStringLiteral("{count} ошибок");
inline const QString kCleanupOutcomeSeparator = QStringLiteral("; ");
inline const QString kTrashEmptied = QStringLiteral("Удалено {size}; осталось {remaining}");
inline const QString kScheduledCleanup = QStringLiteral("Правил: {rules} · файлов: {count} · байт: {bytes}");
inline const QString kScheduledCleanupWithRemarks =
    QStringLiteral("Правил: {rules} · файлов: {count} · байт: {bytes} · замечаний: {remarks}");
inline const QString kVolumes = QStringLiteral("{count} томов · {source}");
inline const QString kPhysicalDisks = QStringLiteral("{count} устройств · {source}");
// A storage map, its areas and then kObjects joined by kStorageMapSeparator:
// "4 областей · 250 объектов".
inline const QString kStorageAreas = QStringLiteral("{count} областей");
inline const QString kStorageMapSeparator = QStringLiteral(" · ");
inline const QString kConnectedStorages = QStringLiteral("{count} подключённых хранилищ · {source}");
inline const QString kApplications = QStringLiteral("{count} приложений");
inline const QString kUpdates = QStringLiteral("{count} обновлений · {manager}");
inline const QString kUninstallTraces = QStringLiteral("{name} · {count} следов");
inline const QString kUninstallRemoved = QStringLiteral("{name} · удалено {count} · {size}");
inline const QString kApplicationObjects = QStringLiteral("{name} · {count} объектов");
inline const QString kDiskHistoryDamaged =
    QStringLiteral("История дисков повреждена и сохранена отдельно: {path}");
inline const QString kToolNotStarted = QStringLiteral("Операция не запущена: {reason}");
inline const QString kToolPlanConsented =
    QStringLiteral("{title} · пользователь подтвердил проверенный план");
inline const QString kToolFinished = QStringLiteral("{title} · {state} · код завершения: {code}");

}  // namespace journal_detail

// TEMPLATE with each placeholder of VALUES replaced by its value as it is: the
// Russian text the journal stores.
QString journalDetail(const QString& templateText, const PlaceholderValues& values);

// DETAILS as written, and the diagnostics the journal adds after them while
// they are on (" · platform=macos · app=1.0.32"; empty when there are none).
std::pair<QString, QString> splitJournalDiagnostics(const QString& details);

// The sentence of journal_detail that DETAILS was written from, its placeholders
// filled from DETAILS: counts, sizes, digests and names as values, the others as
// words, in the form for its "{count}". A text joined from counted
// sentences gives each of them, with the separators between them as plain
// values. Empty for a text no sentence or joined text matches as a whole.
QList<SentenceTemplate> journalDetailSentences(const QString& details);
