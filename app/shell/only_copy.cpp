/*
 * Decides at start whether this process may be the single copy, and connects the result to the
 * window. The claim comes first; its result then feeds both the handler for later starts and the
 * warning for an unguarded one.
 */
#include "shell/only_copy.h"

#include <QPointer>
#include <QTimer>

#include "domain/shell/start_switches.h"
#include "shell/kalvor_ravirov.h"
#include "ui/components/composed_text.h"
#include "ui/components/message_bar.h"

OnlyCopy claimOnlyCopy(const QStringList& arguments) {
    // Other modes make no claim: the empty result neither ends this start nor warns.
    if (readStartSwitches(arguments).mode != StartSwitches::Mode::Shell) return {};
    SingleInstance::Claim claim = SingleInstance::claim(arguments);
    return {claim.handedOver, std::move(claim.instance), claim.unguarded};
}

void serveLaterStarts(const OnlyCopy& onlyCopy, KalvorRavirov* shell,
                      const std::function<void(const QStringList&)>& show) {
    if (onlyCopy.claim == nullptr) return;
    // The claim is sender and context, so the connection ends with it. SHELL is held weakly: once
    // it is gone, or when there was none, SHOW still runs but no scheduled run follows.
    QObject::connect(onlyCopy.claim.get(), &SingleInstance::startRequested, onlyCopy.claim.get(),
                     [shell = QPointer<KalvorRavirov>(shell), show](const QStringList& arguments) {
                         show(arguments);
                         if (shell) shell->runScheduledRuns(shellStartFlags(readStartSwitches(arguments)));
                     });
}

void tellWhyUnguarded(const OnlyCopy& onlyCopy, QWidget* context) {
    if (!onlyCopy.unguarded) return;
    // The zero timer waits for the event loop and is dropped if CONTEXT is destroyed first. The
    // reason is copied because the lambda runs after this call has returned.
    QTimer::singleShot(0, context, [context, reason = *onlyCopy.unguarded] {
        MessageBar::show(context, ComposedText(unguardedMessage(reason)), MessageBar::Kind::Warning);
    });
}

QString unguardedMessage(SingleInstance::Unguarded reason) {
    if (reason == SingleInstance::Unguarded::LockNotWritten) {
        return QStringLiteral(
            "Не удалось записать файл блокировки в папку данных: диск заполнен или нет прав на запись. "
            "Приложение работает, но не защищено от второй копии — не запускайте его ещё раз.");
    }
    return QStringLiteral(
        "Папку данных занимает другая копия Kalvor Ravirov, но она не отвечает. Эта копия работает рядом "
        "с ней — закройте одну из них, чтобы они не записывали одни и те же файлы.");
}
