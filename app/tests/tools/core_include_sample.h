// A header of the domain: the core and ui include checks accept it, the bridge
// include check refuses it.
#pragma once

#include <QString>

#include "domain/cleanup/cleanup_plan_result.h"
