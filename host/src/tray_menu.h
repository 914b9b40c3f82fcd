#pragma once

#include <QMenu>
#include <memory>

class HostApplication;

// The menu of the menu-bar item's right click: the main window, the cleanup
// page, the settings page and quit, each run by DELEGATE. Its titles are fixed
// Russian texts that the application's labels never replace.
std::unique_ptr<QMenu> makeTrayMenu(HostApplication& delegate);
