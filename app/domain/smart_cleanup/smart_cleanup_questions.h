#pragma once

#include <QCoro/QCoroTask>
#include <memory>

struct SmartCleanupState;

// Browsers a smart cleanup closed; they are started again once the run ends,
// however it ends, even when the dialog is gone by then.
class ClosedBrowsers {
  public:
    virtual ~ClosedBrowsers() = default;
    // Starts the closed browsers again. TELL_PERSON: while the dialog is shown,
    // name those that did not start; otherwise failures are dropped. Never fails.
    virtual QCoro::Task<> restore(bool tellPerson) const = 0;
};

// What smart cleanup asks the person, answered by its dialog: the session asks
// nothing itself.
class SmartCleanupQuestions {
  public:
    virtual ~SmartCleanupQuestions() = default;
    // True only when the person confirmed the irreversible run STATE describes.
    virtual QCoro::Task<bool> confirmIrreversibleCleanup(const SmartCleanupState& state) const = 0;
    // Closes the running browsers once the person agreed: what to start again
    // afterwards (restoring nothing when none ran), or null when the run must
    // not start. Throws the close's CodedError after the browsers already
    // closed were started again.
    virtual QCoro::Task<std::unique_ptr<ClosedBrowsers>> closeBrowsers() const = 0;
};
