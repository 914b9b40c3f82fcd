// A header the app_core include check must accept.
#pragma once

#include <QString>

#include "domain/cleanup/cleanup_plan_result.h"
