#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include "domain/browsers/browser_busy_item.h"
#include "domain/browsers/browser_records.h"

class BridgeRunner;

// The bridge client of the browsers: their stored site data and their running
// processes.
class BrowserClient {
  public:
    explicit BrowserClient(const BridgeRunner& bridge);

    // The stored data of single sites in every browser profile (at most 500
    // items); the empty inventory without a usable answer.
    QCoro::Task<BrowserDomainInventory> inspectBrowserDomains() const;
    // The running browsers; an empty list without a usable answer. Writes no
    // journal entry.
    QCoro::Task<QList<BrowserBusyItem>> inspectBusyBrowsers() const;
    // Asks the browsers BROWSER_IDS to quit and ends what is left of them; returns
    // those still running. No bridge run for an empty list. Throws CodedError.
    QCoro::Task<QList<BrowserBusyItem>> closeBusyBrowsers(QStringList browserIds) const;
    // Starts the browsers BROWSER_IDS again; returns the ids that did not start.
    // No bridge run for an empty list. Throws CodedError.
    QCoro::Task<QStringList> restartBrowsers(QStringList browserIds) const;

  private:
    const BridgeRunner& bridge_;
};
