#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/single_instance.h"

class KalvorRavirov;
class QWidget;

// What a start may do while another copy of the application may run.
struct OnlyCopy {
    // Another copy runs and has taken this start over: this start ends.
    bool anotherRuns = false;
    // Held for the life of the process; none for a start of the installer's
    // windows, which run beside the application, and for an unguarded start.
    std::unique_ptr<SingleInstance> claim;
    // Why this start runs beside whatever holds the data folder.
    std::optional<SingleInstance::Unguarded> unguarded;
};

// A second copy would save the same data files, so a start of the application
// itself claims to be the only one.
OnlyCopy claimOnlyCopy(const QStringList& arguments);

// A later start handed over to this copy runs here as if this process had been
// started with its switches: SHOW brings the window up as that start would
// have shown it, and SHELL (none in installer mode) runs its scheduled scan or
// cleanup.
void serveLaterStarts(const OnlyCopy& onlyCopy, KalvorRavirov* shell,
                      const std::function<void(const QStringList&)>& show);

// Once the window holding CONTEXT is drawn, says over it why this start runs
// without the single-copy guarantee; nothing when it has it.
void tellWhyUnguarded(const OnlyCopy& onlyCopy, QWidget* context);

// The message for REASON, in Russian.
QString unguardedMessage(SingleInstance::Unguarded reason);
