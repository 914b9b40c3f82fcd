/*
 * Builds an uninstall plan from a fresh lookup: the application is found by id, its leftovers are
 * listed, and both are hashed into one digest. The digest depends on the order of the leftovers as
 * well as their fields, and a different limit can change the list and with it the digest.
 */
#include "applications/uninstall_plan.h"

#include <array>

#include "applications/installed_applications.h"
#include "ravirov_core/sha256.h"

namespace bridge {
namespace {

// The explicit length keeps the zero byte; built from the literal alone, the view would be empty
// and separate nothing.
constexpr std::string_view kZero("\0", 1);

// The result views the caller's buffer, so the next call with that buffer overwrites it. 258
// becomes the bytes 2, 1 and six zeros.
std::string_view little_endian(std::uint64_t value, std::array<char, 8>& bytes) {
    for (auto& byte : bytes) {
        byte = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return {bytes.data(), bytes.size()};
}

}  // namespace

std::string uninstall_plan_digest(const InstalledApplicationRecord& application,
                                  const std::vector<ApplicationResidualRecord>& residuals) {
    ravirov::Sha256 digest;
    for (const std::string_view part :
         {std::string_view("kalvor-application-uninstall-plan-v1"), std::string_view(application.id),
          std::string_view(application.name), std::string_view(application.version)}) {
        digest.update(part);
        digest.update(kZero);
    }
    // No separator follows here, because each leftover starts with its own.
    digest.update(application.product_code);
    std::array<char, 8> size{};
    for (const auto& residual : residuals) {
        for (const std::string_view part : {std::string_view(residual.id), std::string_view(residual.kind)}) {
            digest.update(kZero);
            digest.update(part);
        }
        digest.update(kZero);
        digest.update(residual.location);
        digest.update(little_endian(residual.size_bytes, size));
    }
    return digest.hex_digest();
}

Checked<ApplicationUninstallSnapshot> application_uninstall_plan(std::string_view application_id,
                                                                 std::size_t limit, ToolRuns& tools) {
    auto application = find_application(application_id, tools);
    if (!application) return application.error();
    ApplicationUninstallSnapshot snapshot;
    snapshot.residuals = application_residuals(*application, limit);
    // Both the leftovers and the digest read the application, so it is moved into the snapshot
    // only after them.
    snapshot.digest = uninstall_plan_digest(*application, snapshot.residuals);
    snapshot.application = std::move(*application);
    return snapshot;
}

}  // namespace bridge
