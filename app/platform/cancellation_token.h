#pragma once

#include <exception>
#include <functional>
#include <map>

// The operation was cancelled through its token.
class OperationCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "operation cancelled"; }
};

// Lets a page or a background job stop a running operation, any streamed
// bridge request included: the operation listens while it runs and throws
// OperationCancelled once the token is cancelled.
class CancellationToken {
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

// Keeps a listener on a token for as long as it lives, however the operation ends.
class CancellationListener {
  public:
    CancellationListener(CancellationToken& token, CancellationToken::Listener listener)
        : token_(token), id_(token.addListener(std::move(listener))) {}
    ~CancellationListener() { token_.removeListener(id_); }
    CancellationListener(const CancellationListener&) = delete;
    CancellationListener& operator=(const CancellationListener&) = delete;

  private:
    CancellationToken& token_;
    CancellationToken::ListenerId id_;
};
