// A header of the bridge layer: the bridge include check accepts it.
#pragma once

#include <QString>

#include "bridge/bridge_runner.h"
#include "platform/platform_profile.h"
