#pragma once

#include <QCoro/QCoroTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "event_loop_wait.h"
#include "monitor/monitor_panel_controller.h"

// The monitor panel's requests held for the test to answer by hand, in any
// order: each request waits until answer() names it.
class PendingMonitorAnswers {
  public:
    PendingMonitorAnswers() = default;
    PendingMonitorAnswers(const PendingMonitorAnswers&) = delete;
    PendingMonitorAnswers& operator=(const PendingMonitorAnswers&) = delete;
    // Requests still unanswered end without an answer, so none is left waiting
    // when the test ends.
    ~PendingMonitorAnswers() {
        for (const auto& request : requests_) {
            if (!request->ended) request->release.start(0);
        }
        runEventLoopUntil([this] {
            return std::all_of(requests_.begin(), requests_.end(),
                               [](const auto& request) { return request->ended; });
        });
        // The panel handles an answer on a later turn of the event loop.
        runEventLoopFor(std::chrono::milliseconds(20));
    }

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
            request->release.start(0);
            return;
        }
    }

  private:
    struct Request {
        QString method;
        // Held running until the answer restarts it to fire on the next turn.
        QTimer release;
        bool ended = false;
        MonitorAnswer answer;
    };

    QCoro::Task<MonitorAnswer> wait(QString method) {
        auto request = std::make_shared<Request>();
        request->method = std::move(method);
        requests_.push_back(request);
        request->release.setSingleShot(true);
        request->release.start(std::chrono::hours(1));
        co_await qCoro(request->release).waitForTimeout();
        request->ended = true;
        co_return request->answer;
    }

    std::vector<std::shared_ptr<Request>> requests_;
};
