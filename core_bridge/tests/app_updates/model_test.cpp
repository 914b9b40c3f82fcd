/*
 * Pins the texts that the update model writes and reads. The JSON writers are compared with whole
 * dumped strings, so key order, defaults and number format count as much as the values. The name
 * tables are checked in both vocabularies, json_name and display_name, and the readers are run
 * against json_name to show that each listed value survives the round trip. A change to an
 * enumerator, its order or a default in the model shows up here as a changed text.
 */
#include "app_updates/model.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace bridge::app_updates {
namespace {

// Only id, name, version, path and architecture are set. The rest shows the defaults: empty texts
// and false flags are written out rather than left out, source_hint is "unknown" and backend_hint
// is "manual".
TEST(UpdateModel, InspectionWithoutFeedWritesEveryKeyInOrderWithEmptyTexts) {
    AppUpdateInspection inspection;
    inspection.id = std::string(64, 'a');
    inspection.name = "Viewer";
    inspection.installed_version = "1.2";
    inspection.installed_path = "/Applications/Viewer.app";
    inspection.architecture = Architecture::arm64;
    EXPECT_EQ(inspection_json(inspection).dump(),
              R"({"id":")" + std::string(64, 'a') +
                  R"(","name":"Viewer","bundle_id":"","installed_version":"1.2",)"
                  R"("installed_path":"/Applications/Viewer.app","publisher":"","team_id":"",)"
                  R"("code_signature_valid":false,"notarized":false,"architecture":"arm64",)"
                  R"("app_store_receipt":false,"homebrew_cask_receipt":false,"sparkle_feed_url":"",)"
                  R"("sparkle_public_ed_key":"","source_hint":"unknown","backend_hint":"manual"})");
}

// Here vendor_feed is written as "vendor_catalog" and an unknown source as "unsupported", so this
// writer uses display_name where the two vocabularies differ.
TEST(UpdateModel, CenterItemUsesTheDisplayVocabulary) {
    AppUpdateCenterItem item;
    item.id = "id";
    item.status = UpdateCenterStatus::check_failed;
    item.backend = UpdateBackend::vendor_feed;
    item.source = InstallSource::unknown;
    item.package_type = PackageType::app_store;
    // The largest 64-bit unsigned value, 2^64 - 1, must come out digit for digit; a signed or
    // floating-point step on the way would change it.
    item.download_size_bytes = 18446744073709551615ULL;
    item.architecture = Architecture::universal;
    item.update_error = "update_catalog_invalid_signature";
    EXPECT_EQ(center_item_json(item).dump(),
              R"({"id":"id","name":"","bundle_id":"","installed_version":"","latest_version":"",)"
              R"("status":"check_failed","backend":"vendor_catalog","source":"unsupported",)"
              R"("package_type":"app_store","download_size_bytes":18446744073709551615,)"
              R"("requires_app_close":false,"requires_admin":false,"publisher":"","team_id":"",)"
              R"("code_signature_valid":false,"notarized":false,"architecture":"universal",)"
              R"("update_error":"update_catalog_invalid_signature"})");
}

TEST(UpdateModel, DisplayNamesDifferFromJsonNamesOnlyWhereTheTableSays) {
    // Each row holds the value, then its json_name and display_name. Among the sources only
    // sparkle has the same text in both.
    const std::vector<std::pair<InstallSource, std::pair<std::string_view, std::string_view>>> sources = {
        {InstallSource::mac_app_store, {"mac_app_store", "app_store"}},
        {InstallSource::sparkle, {"sparkle", "sparkle"}},
        {InstallSource::homebrew_cask, {"homebrew_cask", "homebrew"}},
        {InstallSource::vendor_dmg, {"vendor_dmg", "official_dmg"}},
        {InstallSource::vendor_zip, {"vendor_zip", "official_zip"}},
        {InstallSource::vendor_pkg, {"vendor_pkg", "official_pkg"}},
        {InstallSource::direct_app, {"direct_app", "official_download"}},
        {InstallSource::unknown, {"unknown", "unsupported"}},
    };
    for (const auto& [source, names] : sources) {
        EXPECT_EQ(json_name(source), names.first);
        EXPECT_EQ(display_name(source), names.second);
    }
    // Among the backends only vendor_feed has two texts. Note that mac_app_store keeps its name
    // here, while the source of the same name is displayed as "app_store".
    const std::vector<std::pair<UpdateBackend, std::pair<std::string_view, std::string_view>>> backends = {
        {UpdateBackend::sparkle, {"sparkle", "sparkle"}},
        {UpdateBackend::mac_app_store, {"mac_app_store", "mac_app_store"}},
        {UpdateBackend::vendor_feed, {"vendor_feed", "vendor_catalog"}},
        {UpdateBackend::direct_download, {"direct_download", "direct_download"}},
        {UpdateBackend::homebrew, {"homebrew", "homebrew"}},
        {UpdateBackend::manual, {"manual", "manual"}},
    };
    for (const auto& [backend, names] : backends) {
        EXPECT_EQ(json_name(backend), names.first);
        EXPECT_EQ(display_name(backend), names.second);
    }
}

TEST(UpdateModel, StagesKeepTheirSlotOrder) {
    // The position in this list is the numeric value of the stage: 0 is checking, 7 is completed,
    // 10 is manual. A stage inserted in the middle shifts the later ones and fails here from that
    // slot on.
    const std::vector<std::string_view> names = {
        "checking", "downloading", "verifying", "waiting_for_close", "installing", "validating",
        "ready",    "completed",   "failed",    "blocked",           "manual"};
    for (std::size_t slot = 0; slot < names.size(); ++slot) {
        EXPECT_EQ(json_name(static_cast<UpdateStage>(slot)), names[slot]) << slot;
    }
}

TEST(UpdateModel, PackageTypesAndArchitecturesAreReadByExactName) {
    // "none" and "unknown" are ordinary names that can be read back, unlike the empty text refused
    // below.
    for (auto type :
         {PackageType::dmg, PackageType::zip, PackageType::pkg, PackageType::app_store, PackageType::none}) {
        EXPECT_EQ(read_package_type(json_name(type)), type);
    }
    for (auto architecture :
         {Architecture::x86_64, Architecture::arm64, Architecture::universal, Architecture::unknown}) {
        EXPECT_EQ(read_architecture(json_name(architecture)), architecture);
    }
    // Nothing is folded or trimmed: another letter case, a trailing space and an empty text are
    // each refused, as is a type outside the list.
    for (std::string_view refused : {"Zip", "DMG", "zip ", "", "tar"}) {
        EXPECT_FALSE(read_package_type(refused)) << refused;
    }
    for (std::string_view refused : {"ARM64", "Universal", "x86-64", "intel", ""}) {
        EXPECT_FALSE(read_architecture(refused)) << refused;
    }
}

// The cask token fills both name and package_id. The manager, package_kind and source texts are
// set by no field in this test, so the writer or the record's defaults supply them.
TEST(UpdateModel, HomebrewRecordCarriesItsFixedTexts) {
    ApplicationUpdateRecord record;
    record.id = std::string(64, '0');
    record.cask_token = "viewer";
    record.installed_version = "1.0";
    record.available_version = "1.1";
    record.can_update = false;
    EXPECT_EQ(update_record_json(record).dump(),
              R"({"id":")" + std::string(64, '0') +
                  R"(","name":"viewer","installed_version":"1.0","available_version":"1.1",)"
                  R"("manager":"homebrew_optional","package_id":"viewer","package_kind":"cask",)"
                  R"("source":"Homebrew cask","can_update":false})");
}

}  // namespace
}  // namespace bridge::app_updates
