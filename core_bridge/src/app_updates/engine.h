#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_updates/catalog.h"
#include "app_updates/model.h"

// Decides, from what is already known about an installed application and the
// verified catalog, whether and how it can be updated, and fixes the rules
// every later step must keep: the feed or address a release may come from,
// the domains packages may come from, and the identity the download must show.
namespace bridge::app_updates {

struct ResolvedUpdatePlan {
    std::string app_id;
    std::string bundle_id;
    std::string feed_url;
    std::string download_url;
    std::vector<std::string> allowed_domains;  // empty for a manual plan
    std::string expected_sha256;
    std::string latest_version;
    std::string expected_team_id;
    std::string expected_app_name;
    std::string app_bundle_name;  // the bundle file name expected in the package
    std::string minimum_macos;
    std::string reason;  // why this plan was chosen; never printed
    bool manual = false;
    Architecture architecture = Architecture::unknown;
    PackageType package_type = PackageType::none;
    UpdateBackend backend = UpdateBackend::manual;
    InstallSource source = InstallSource::unknown;
};

class AppUpdateEngine {
  public:
    // An engine over a verified catalog, or with none (only the rules needing no entry apply).
    explicit AppUpdateEngine(std::optional<UpdateCatalogPayload> catalog);

    // The plan for one inspected application; every refusal is a manual plan with its reason.
    ResolvedUpdatePlan resolve(const AppUpdateInspection& inspection) const;

    static ResolvedUpdatePlan from_catalog(const AppUpdateInspection& inspection,
                                           const UpdateCatalogEntry& entry, InstallSource source,
                                           UpdateBackend backend);
    static ResolvedUpdatePlan manual_with_reason(const AppUpdateInspection& inspection, std::string reason);

  private:
    const UpdateCatalogEntry* entry_for(std::string_view bundle_id) const;

    std::optional<UpdateCatalogPayload> catalog_;
};

}  // namespace bridge::app_updates
