#pragma once

#include <QString>
#include <QtGlobal>
#include <exception>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>

// One progress line of a large-file scan.
struct LargeFileScanProgress {
    QString currentRoot;
    qint64 rootIndex = 0;
    qint64 rootsTotal = 0;
    qint64 entriesScanned = 0;

    // Lenient: a missing or wrongly typed key keeps its default; numbers are
    // truncated to integers.
    static LargeFileScanProgress fromJson(const nlohmann::json& progress);

    bool operator==(const LargeFileScanProgress&) const = default;
};

// The large-file scan was cancelled through its token.
class LargeFileScanCancelledException : public std::exception {
  public:
    const char* what() const noexcept override { return "large-file scan cancelled"; }
};

// Lets a page or a background scanner stop a running large-file scan.
class LargeFileScanCancellationToken {
  public:
    using Listener = std::function<void()>;
    using ListenerId = int;

    bool isCancelled() const { return cancelled_; }

    // Sets the flag and calls every listener; later calls do nothing.
    void cancel();

    // Calls LISTENER at once when the token is already cancelled, else keeps it
    // until removeListener().
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

  private:
    bool cancelled_ = false;
    ListenerId nextId_ = 1;
    std::map<ListenerId, Listener> listeners_;
};
