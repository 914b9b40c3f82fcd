#pragma once

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "domain/applications/application_service_exception.h"
#include "platform/blocking_wait.h"

// The ApplicationServiceException a task ends with; a test failure (and an
// empty exception) when it ends without one.
template <typename T>
ApplicationServiceException failureOf(QCoro::Task<T> task) {
    try {
        blockingWait(std::move(task));
    } catch (const ApplicationServiceException& failure) {
        return failure;
    }
    ADD_FAILURE() << "the operation did not fail";
    return {"", ""};
}
