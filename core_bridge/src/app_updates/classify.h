#pragma once

#include <string_view>
#include <utility>

#include "app_updates/model.h"

namespace bridge::app_updates {

// The first guess of where an installed copy came from and how it would be
// updated: an App Store receipt, then an acceptable Sparkle feed, then a
// Homebrew cask; otherwise unknown and manual.
std::pair<InstallSource, UpdateBackend> classify_source(bool app_store_receipt, std::string_view feed_url,
                                                        bool homebrew_cask);

}  // namespace bridge::app_updates
