#pragma once

class KalvorRavirov;
class QWidget;
struct AppServices;

// A new instance of the page at INDEX, built with what the page table gives it:
// the shared services, values of the shell's state and the shell's callbacks.
QWidget* buildShellPage(int index, KalvorRavirov& shell, const AppServices& services);
