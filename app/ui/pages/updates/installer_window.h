#pragma once

#include <memory>

#include "domain/shell/start_switches.h"

class QWidget;

// The window of an installer start: the installer launcher with the path of its
// mode (the choices file or the progress file).
std::unique_ptr<QWidget> installerWindow(const StartSwitches& switches);
