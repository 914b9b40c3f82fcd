#pragma once

#include <memory>
#include <vector>

#include "disk_event_source.h"

// Several sources as one: every report of each goes to the one receiver.
class DiskEventSources final : public DiskEventSource {
  public:
    explicit DiskEventSources(std::vector<std::unique_ptr<DiskEventSource>> sources)
        : sources_(std::move(sources)) {}

    bool empty() const { return sources_.empty(); }

    void setReceiver(Receiver receiver) override {
        for (const auto& source : sources_) {
            source->setReceiver(receiver);
        }
    }

  private:
    std::vector<std::unique_ptr<DiskEventSource>> sources_;
};
