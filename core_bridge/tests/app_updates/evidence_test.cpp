#include "app_updates/evidence.h"

#include <gtest/gtest.h>

#include <functional>

namespace bridge::app_updates {
namespace {

const std::string kDigest(64, 'a');

ExpectedAppEvidence promised() {
    return {"com.example.foo", "AB12CD34EF", "Foo", "1.0", "", Architecture::x86_64};
}

AppEvidence shown() {
    return {"com.example.foo", "AB12CD34EF", "Foo", "2.0", kDigest, true, true, Architecture::universal};
}

std::string verdict(const ExpectedAppEvidence& expected, const AppEvidence& evidence) {
    const auto mismatch = verify_app_evidence(expected, evidence);
    return mismatch ? std::string(evidence_mismatch_code(*mismatch)) : "ok";
}

TEST(VerifyAppEvidence, TheFirstBrokenRuleDecides) {
    using Change = std::function<void(ExpectedAppEvidence&, AppEvidence&)>;
    const std::vector<std::pair<Change, std::string>> cases = {
        {[](auto&, auto&) {}, "ok"},
        // Unsigned and not notarized: the signature is named, not the notarization.
        {[](auto&, auto& e) { e.code_signature_valid = e.notarized = false; }, "invalid_signature"},
        {[](auto&, auto& e) {
             e.notarized = false;
             e.version = "1.0";
         },
         "notarization_failed"},
        {[](auto& x, auto&) { x.sha256 = std::string(64, 'A'); }, "ok"},
        {[](auto& x, auto& e) {
             x.sha256 = std::string(64, 'b');
             e.bundle_id = "com.example.other";
         },
         "hash_mismatch"},
        {[](auto&, auto& e) { e.bundle_id = "com.example.Foo"; }, "bundle_id_mismatch"},
        {[](auto&, auto& e) { e.team_id = "OTHERTEAM1"; }, "team_id_mismatch"},
        {[](auto&, auto& e) { e.name = "foo"; }, "app_name_mismatch"},
        {[](auto&, auto& e) {
             e.architecture = Architecture::arm64;
             e.version = "1.0";
         },
         "unsupported_architecture"},
        {[](auto&, auto& e) { e.version = "1.0"; }, "version_not_newer"},
        {[](auto&, auto& e) { e.version = "not a version"; }, "version_not_newer"},
    };
    for (const auto& [change, expected] : cases) {
        auto promise = promised();
        auto evidence = shown();
        change(promise, evidence);
        EXPECT_EQ(verdict(promise, evidence), expected) << expected;
    }
}

TEST(VerifyAppEvidence, ArchitectureByThePlansValue) {
    const std::vector<std::tuple<Architecture, Architecture, bool>> cases = {
        {Architecture::x86_64, Architecture::x86_64, true},
        {Architecture::x86_64, Architecture::arm64, false},
        {Architecture::arm64, Architecture::arm64, true},
        {Architecture::arm64, Architecture::x86_64, false},
        {Architecture::universal, Architecture::arm64, false},
        {Architecture::universal, Architecture::universal, true},
        {Architecture::unknown, Architecture::universal, false},
        {Architecture::x86_64, Architecture::unknown, false},
    };
    for (const auto& [plan, candidate, fits] : cases) {
        auto promise = promised();
        auto evidence = shown();
        promise.architecture = plan;
        evidence.architecture = candidate;
        EXPECT_EQ(verdict(promise, evidence), fits ? "ok" : "unsupported_architecture")
            << json_name(plan) << " " << json_name(candidate);
    }
    // A universal candidate passes every known plan architecture.
    for (const auto plan : {Architecture::x86_64, Architecture::arm64, Architecture::universal}) {
        auto promise = promised();
        promise.architecture = plan;
        EXPECT_EQ(verdict(promise, shown()), "ok");
    }
}

}  // namespace
}  // namespace bridge::app_updates
