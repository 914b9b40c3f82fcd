#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app_updates/engine.h"
#include "app_updates/model.h"

// Turns an update plan into one concrete release that can be downloaded.
// Nothing is downloaded here; a Sparkle plan reads its feed.
namespace bridge::app_updates {

struct PreparedUpdate {
    std::optional<std::uint64_t> declared_length;
    std::string app_id;
    std::string bundle_id;
    std::string installed_version;
    std::string latest_version;
    std::string download_url;
    std::vector<std::string> allowed_domains;
    std::string expected_sha256;
    std::string expected_team_id;
    std::string expected_app_name;
    std::string app_bundle_name;
    std::string sparkle_public_ed_key;
    std::string ed_signature;
    bool requires_app_close = true;
    bool requires_admin = false;
    Architecture architecture = Architecture::unknown;
    PackageType package_type = PackageType::none;
};

// Why no release is available: a download, feed or preparation code.
struct PrepareUpdateError {
    std::string code;
};

using PrepareResult = std::variant<PreparedUpdate, PrepareUpdateError>;

PrepareResult prepare_update(const ResolvedUpdatePlan& plan, const AppUpdateInspection& inspection,
                             std::string_view macos_version);
PrepareResult prepare_sparkle(const ResolvedUpdatePlan& plan, const AppUpdateInspection& inspection,
                              std::string_view macos_version);
PrepareResult prepare_direct(const ResolvedUpdatePlan& plan, const AppUpdateInspection& inspection,
                             std::string_view macos_version);

}  // namespace bridge::app_updates
