/*
 * Maps the signs of where a copy came from to a source and an updater; the first sign that holds
 * decides, so a receipt wins even over a Homebrew cask.
 */
#include "app_updates/classify.h"

#include "app_updates/catalog.h"
#include "ravirov_core/white_space.h"

namespace bridge::app_updates {

std::pair<InstallSource, UpdateBackend> classify_source(bool app_store_receipt, std::string_view feed_url,
                                                        bool homebrew_cask) {
    if (app_store_receipt) return {InstallSource::mac_app_store, UpdateBackend::mac_app_store};
    // A plain http feed or one with credentials falls through to the cask test.
    if (is_https_url(ravirov::trim_white_space(feed_url)))
        return {InstallSource::sparkle, UpdateBackend::sparkle};
    if (homebrew_cask) return {InstallSource::homebrew_cask, UpdateBackend::homebrew};
    return {InstallSource::unknown, UpdateBackend::manual};
}

}  // namespace bridge::app_updates
