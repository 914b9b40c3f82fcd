#pragma once

#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

#include "event_loop_wait.h"
#include "shell/kalvor_ravirov.h"
#include "shell/start_up_jobs.h"
#include "shell/welcome_dialog.h"

// Closes the first start's welcome dialog of SHELL when it is open, so that
// nothing waits on it any more when the shell goes.
inline void closeWelcomeDialog(KalvorRavirov& shell) {
    if (const QPointer<WelcomeDialog> welcome = shell.startUpJobs().welcomeDialog()) {
        welcome->done(QDialog::Rejected);
        EXPECT_TRUE(runEventLoopUntil([&welcome] { return welcome.isNull(); }));
    }
}
