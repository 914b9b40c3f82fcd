#pragma once

#include "shell/page_table.h"

class KalvorRavirov;
class QWidget;
struct AppServices;

// A new instance of PAGE, built with what the page table gives it:
// the shared services, values of the shell's state and the shell's callbacks.
QWidget* buildShellPage(Page page, KalvorRavirov& shell, const AppServices& services);
