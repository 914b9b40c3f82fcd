/*
 * Keeps the extensions page's state in step with the service: each operation updates the state,
 * emits a change and, where it does slow work, gives the event loop a turn first. The session can
 * be destroyed during such a pause, so coroutines hold a QPointer and check it before touching
 * members again. Scan and export failures are returned or stored as text, while failures to open a
 * page go out as notices.
 */
#include "domain/browsers/browser_extensions_session.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <chrono>

#include "platform/app_storage.h"

namespace {

// Compares neither version nor profile, so an updated extension still counts as the same one, and
// so do copies of it in two profiles of one browser.
bool sameExtension(const BrowserExtension& left, const BrowserExtension& right) {
    return left.extensionId == right.extensionId && left.browser == right.browser;
}

}  // namespace

QList<BrowserExtension> BrowserExtensionsState::filtered() const {
    if (!scan) return {};
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty()) return scan->items;
    QList<BrowserExtension> found;
    for (const BrowserExtension& extension : scan->items) {
        // Matching ignores case and surrounding spaces in the query. The break adds an extension
        // once even if several fields match.
        for (const QString& field :
             {extension.name, extension.browser, extension.publisher, extension.extensionId}) {
            if (field.toLower().contains(wanted)) {
                found.append(extension);
                break;
            }
        }
    }
    return found;
}

BrowserExtensionsSession::BrowserExtensionsSession(const BrowserExtensionService& service, QObject* parent)
    : QObject(parent), service_(service) {}

void BrowserExtensionsSession::showScan(std::optional<BrowserExtensionScan> scan,
                                        std::optional<QString> errorText) {
    state_.scan = std::move(scan);
    state_.errorText = std::move(errorText);
    state_.loading = false;
    // Cleared first, so the selection falls on the first item and is not carried over from the
    // earlier list.
    state_.selected.reset();
    selectAfterScan();
    emit changed();
}

// Needs the new scan in state_ already. The selection is a copy, so it is replaced by the fresh
// entry with the same identity; when that is gone, the first item takes its place.
void BrowserExtensionsSession::selectAfterScan() {
    if (!state_.scan || state_.scan->items.isEmpty()) {
        state_.selected.reset();
        return;
    }
    const QList<BrowserExtension>& items = state_.scan->items;
    const auto kept = state_.selected ? std::find_if(items.begin(), items.end(),
                                                     [this](const BrowserExtension& extension) {
                                                         return sameExtension(extension, *state_.selected);
                                                     })
                                      : items.end();
    state_.selected = kept != items.end() ? *kept : items.first();
}

QCoro::Task<> BrowserExtensionsSession::load() {
    const QPointer<BrowserExtensionsSession> alive(this);
    state_.loading = true;
    state_.errorText.reset();
    emit changed();
    // Lets the spinner show before the folders are read.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!alive) co_return;
    try {
        // The assignment happens only if scan() returns, so an exception leaves both the old list
        // and the selection untouched.
        state_.scan = service_.scan();
        selectAfterScan();
    } catch (const std::exception& error) {
        // The previous list and selection stay.
        state_.errorText = QString::fromUtf8(error.what());
    }
    state_.loading = false;
    emit changed();
}

QCoro::Task<Attempt<QString>> BrowserExtensionsSession::exportList() {
    // The flag is set before the first suspension, so a second call during an export returns an
    // empty attempt, with neither value nor failure.
    if (!state_.scan || state_.exporting) co_return Attempt<QString>{};
    const QPointer<BrowserExtensionsSession> alive(this);
    state_.exporting = true;
    emit changed();
    // Copied before the pause, because a reload during it may replace state_.scan; the file then
    // holds the list as it was when the export was requested.
    const BrowserExtensionScan scan = *state_.scan;
    const QString path = AppStorage::dataPath(QStringLiteral("exports")) +
                         QStringLiteral("/browser-extensions-") +
                         QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".json");
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    Attempt<QString> written;
    if (!alive) co_return written;
    try {
        written.value = service_.exportScan(scan, path);
    } catch (const BrowserExtensionServiceException& error) {
        written.failure = error.message();
    } catch (const std::exception& error) {
        written.failure = QString::fromUtf8(error.what());
    }
    state_.exporting = false;
    emit changed();
    co_return written;
}

QCoro::Task<> BrowserExtensionsSession::openStore() {
    if (!state_.selected) co_return;
    const QPointer<BrowserExtensionsSession> alive(this);
    // A copy, since the selection can change while the store page is being opened.
    const BrowserExtension selected = *state_.selected;
    try {
        co_await service_.openStore(selected);
    } catch (const BrowserExtensionServiceException& error) {
        // The session may be gone once the awaited call fails; the notice is then dropped.
        if (alive) emit noticed(error.message(), true);
    }
}

void BrowserExtensionsSession::openManager() {
    if (!state_.selected) return;
    try {
        service_.openManager(*state_.selected);
    } catch (const BrowserExtensionServiceException& error) {
        emit noticed(error.message(), true);
    }
}

void BrowserExtensionsSession::setQuery(const QString& query) {
    state_.query = query;
    emit changed();
}

void BrowserExtensionsSession::select(const BrowserExtension& extension) {
    state_.selected = extension;
    emit changed();
}
