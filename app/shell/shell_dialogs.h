#pragma once

class QDialog;
class QWidget;
struct AppServices;

// The dialogs the shell opens, new for every opening.
QDialog* smartCleanupDialog(const AppServices& services, bool deletePermanently, QWidget* parent);
// The update dialog, running the update check itself.
QDialog* updateDialog(const AppServices& services, QWidget* parent);
