#include "main_host_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

#include "main_window_geometry.h"
#include "main_window_rules.h"
#include "shell/app_entry.h"

void holdApplicationWindow(QWidget& window, QWidget* application) {
    makeOrdinaryWindow(window);
    window.setWindowTitle(kMainWindowTitle);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(application);
}

MainHostWindow::MainHostWindow(const QStringList& arguments) : entry_(std::make_unique<AppEntry>(arguments)) {
    holdApplicationWindow(*this, entry_->window());
    setMinimumSize(kMainWindowMinimumSize);
    resize(initialContentSize(visibleScreenArea(*this)).toSize());
    centreOnScreen(*this);
    // The standard quit command: closing the window only hides it. Not quit(),
    // which asks this window to close first and is cancelled when it only hides.
    new QShortcut(QKeySequence::Quit, this, [] { QCoreApplication::exit(0); });
}

MainHostWindow::~MainHostWindow() = default;

void MainHostWindow::closeEvent(QCloseEvent* event) {
    if (!closeHandler_) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    closeHandler_();
}
