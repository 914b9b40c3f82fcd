// A header that includes the shell and the interface: the core, ui and bridge
// include checks refuse it.
#pragma once

#include "shell/app_services.h"
#include "ui/components/app_text.h"
