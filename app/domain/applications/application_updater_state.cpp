/*
 * Holds the rules behind the updater page: which items pass the search, what an update-all would
 * include, which text a status or error code gets and how the check's progress moves. The lists
 * are built from the two scans on each call, and an absent scan counts as an empty one. A check
 * runs beginCheck(), then advanceCheck() on each tick, then finishCheck(); ticks stop short of
 * 100, which finishCheck() sets.
 */
#include "domain/applications/application_updater_state.h"

#include <QHash>
#include <algorithm>

namespace {

// NEEDLE must already be in lower case, as only the fields are lowered here; a capital letter in
// it would match nothing.
bool matchesSearch(const UpdateCenterApplication& item, const QString& needle) {
    for (const QString* field : {&item.name, &item.bundleId, &item.publisher}) {
        if (field->toLower().contains(needle)) return true;
    }
    return false;
}

}  // namespace

bool needsAdministrator(const UpdateCenterApplication& item) {
    return item.canUpdate() && item.requiresAdmin;
}

// The counterpart of needsAdministrator(): an item that can update satisfies exactly one of the
// two, any other item neither.
bool canUpdateDirectly(const UpdateCenterApplication& item) {
    return item.canUpdate() && !item.requiresAdmin;
}

QString updateStatusLabel(const UpdateCenterApplication& item) {
    static const QHash<QString, QString> kLabels{
        {QStringLiteral("current"), QStringLiteral("Актуально")},
        {QStringLiteral("app_store"), QStringLiteral("Обновление через App Store")},
        {QStringLiteral("unsupported"), QStringLiteral("Источник обновлений пока не поддерживается")},
        {QStringLiteral("check_failed"), QStringLiteral("Не удалось проверить обновление")},
    };
    // A status missing from the table is labelled as an available update, whatever canUpdate()
    // says. A new status that means anything else needs its own entry.
    if (const auto known = kLabels.constFind(item.status); known != kLabels.cend()) return *known;
    return item.requiresAdmin ? QStringLiteral("Требуется администратор")
                              : QStringLiteral("Доступно обновление");
}

QString updateCheckFailureText(const QString& updateError) {
    static const QString kNoNewerVersion = QStringLiteral("Новой совместимой версии не найдено.");
    static const QString kSignatureRefused =
        QStringLiteral("Подпись Sparkle не прошла проверку: обновление заблокировано.");
    static const QHash<QString, QString> kTexts{
        {QStringLiteral("sparkle_appcast_no_compatible_update"), kNoNewerVersion},
        {QStringLiteral("update_prepare_version_not_newer"), kNoNewerVersion},
        {QStringLiteral("sparkle_appcast_missing_signature"),
         QStringLiteral("В официальном Sparkle-канале нет подписи архива: установка заблокирована.")},
        {QStringLiteral("sparkle_appcast_untrusted_download_url"),
         QStringLiteral("Адрес пакета не прошёл проверку доверенного источника.")},
        {QStringLiteral("sparkle_appcast_unsupported_package_type"),
         QStringLiteral("Формат пакета обновления пока не поддерживается безопасным установщиком.")},
        {QStringLiteral("sparkle_signature_public_key_missing"), kSignatureRefused},
        {QStringLiteral("sparkle_signature_public_key_invalid"), kSignatureRefused},
        {QStringLiteral("sparkle_signature_invalid"), kSignatureRefused},
        {QStringLiteral("sparkle_signature_mismatch"), kSignatureRefused},
        {QStringLiteral("update_download_network_failed"),
         QStringLiteral("Официальный источник не ответил. Повторите проверку позже.")},
    };
    if (updateError.isEmpty()) return QString();
    if (const auto known = kTexts.constFind(updateError); known != kTexts.cend()) return *known;
    // An unknown code is shown in the text itself, so the user can still pass it on.
    return QStringLiteral("Проверка обновления остановлена для безопасности (") + updateError +
           QStringLiteral(").");
}

QList<UpdateCenterApplication> ApplicationUpdaterState::visibleItems() const {
    if (!updateCenter) return {};
    // Typing "  Edit " gives "edit", which finds "Text Editor"; blanks alone give an empty needle
    // and thus the whole list.
    const QString needle = searchText.trimmed().toLower();
    if (needle.isEmpty()) return updateCenter->items;
    QList<UpdateCenterApplication> found;
    for (const UpdateCenterApplication& item : updateCenter->items) {
        if (matchesSearch(item, needle)) found.append(item);
    }
    return found;
}

UpdateAllPlan ApplicationUpdaterState::updateAllPlan() const {
    UpdateAllPlan plan;
    const QList<UpdateCenterApplication> items =
        updateCenter ? updateCenter->items : QList<UpdateCenterApplication>();
    for (const UpdateCenterApplication& item : items) {
        if (canUpdateDirectly(item)) {
            plan.directUpdates.append(item);
            // Counted inside the branch, so this is a share of directUpdates and not an addition
            // to it.
            if (item.requiresAppClose) ++plan.mayCloseCount;
        }
        // Administrator and App Store items are only counted, not planned. One direct item, one
        // administrator item, one "app_store" item that cannot update and two upgradable casks
        // give count() 3, with 1 in each of these two counters.
        if (needsAdministrator(item)) ++plan.administratorCount;
        if (item.status == QLatin1String("app_store")) ++plan.appStoreCount;
    }
    const QList<ApplicationUpdate> casks = homebrew ? homebrew->items : QList<ApplicationUpdate>();
    for (const ApplicationUpdate& update : casks) {
        if (update.canUpdate) plan.caskUpdates.append(update);
    }
    return plan;
}

void ApplicationUpdaterState::beginCheck() {
    scanning = true;
    errorMessage.reset();
    progress = kFirstProgress;
    stageText = QStringLiteral("Проверяем системный менеджер");
}

void ApplicationUpdaterState::advanceCheck() {
    // Ticks give 15, 22, 29, 36, 43, 50 and so on to 85, then 92 is cut to 88 and stays there. The
    // stage text follows the new value, so it switches on the sixth tick, when 50 passes 45.
    progress = std::clamp(progress + kProgressStep, kFirstProgress, kLastProgress);
    stageText = progress >= kListStageProgress ? QStringLiteral("Получаем список обновлений")
                                               : QStringLiteral("Проверяем доступные источники");
}

void ApplicationUpdaterState::finishCheck() {
    // The stage text and the lists stay as they are; check() has filled in the lists before this
    // call.
    scanning = false;
    progress = 100;
}
