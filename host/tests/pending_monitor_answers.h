#pragma once

#include <QCoro/QCoroTimer>
#include <chrono>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "monitor/monitor_panel_controller.h"

// The monitor panel's requests held for the test to answer by hand, in any
// order: each request waits until answer() names it.
class PendingMonitorAnswers {
  public:
    MonitorRequester requester() {
        return [this](QString method) { return wait(std::move(method)); };
    }

    // How many requests for METHOD were made.
    qsizetype count(const QString& method) const {
        qsizetype found = 0;
        for (const auto& request : requests_) found += request->method == method ? 1 : 0;
        return found;
    }

    // Answers the INDEX-th request for METHOD (from 0); the panel handles the
    // answer on a later turn of the event loop.
    void answer(const QString& method, qsizetype index, MonitorAnswer answer) {
        for (const auto& request : requests_) {
            if (request->method != method || index-- > 0) continue;
            request->answer = std::move(answer);
            request->answered = true;
            return;
        }
    }

  private:
    struct Request {
        QString method;
        bool answered = false;
        MonitorAnswer answer;
    };

    QCoro::Task<MonitorAnswer> wait(QString method) {
        auto request = std::make_shared<Request>();
        request->method = std::move(method);
        requests_.push_back(request);
        while (!request->answered) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        co_return request->answer;
    }

    std::vector<std::shared_ptr<Request>> requests_;
};
