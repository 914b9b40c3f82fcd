#pragma once

#include <QStringList>
#include <memory>

#include "platform/single_instance.h"

// What a start may do while another copy of the application may run.
struct OnlyCopy {
    // Another copy runs and has been asked to bring its window up: this start ends.
    bool anotherRuns = false;
    // Held for the life of the process; none for a start of the installer's
    // windows, which run beside the application.
    std::unique_ptr<SingleInstance> claim;
};

// A second copy would save the same data files, so a start of the application
// itself claims to be the only one.
OnlyCopy claimOnlyCopy(const QStringList& arguments);
