/*
 * Looks for either of two switches, matching whole arguments and their case.
 */
#include "host_start_switches.h"

bool isBackgroundStart(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--background-monitor")) ||
           arguments.contains(QStringLiteral("--monitor"));
}
