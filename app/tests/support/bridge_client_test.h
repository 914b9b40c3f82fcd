#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "domain/journal/activity_log_service.h"
#include "domain/settings/app_settings_service.h"
#include "domain/settings/exclusion_service.h"
#include "platform/blocking_wait.h"
#include "temporary_home.h"

// A temporary HOME with the journal and the exclusions of the application.
class BridgeClientTest : public ::testing::Test {
  protected:
    // The journal's lines as "operation|status|details", oldest first.
    QStringList journal() {
        QStringList lines;
        for (const ActivityLogEntry& entry : blockingWait(journal_.readRecent())) {
            lines.prepend(entry.operation + '|' + entry.status + '|' + entry.details);
        }
        return lines;
    }

    TemporaryHome home_;
    AppSettingsService settings_;
    ActivityLogService journal_{settings_};
    ExclusionService exclusions_;
};
