/*
 * Exercises the parsers that split command strings into typed fields, and the rules for names
 * inside those fields. The CommandForms tests build a command from known parts and expect the same
 * parts back, while the FieldRules test runs a table of names at and just past their limits.
 */
#include "command_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "field_rules.h"

namespace {
using namespace helper;

const std::string kDigest(64, 'a');
// Has the length of kDigest but differs from it at every position, so a parser that mixed up two
// digest fields would be noticed.
const std::string kOtherDigest = std::string(63, '0') + "f";

TEST(CommandForms, OtherUserCleanupYieldsDigestAndDestination) {
    const std::string command = "execute_other_user_caches:" + kDigest + ":permanent";
    const auto fields = other_user_cleanup_execution(command);
    // ASSERT ends the test here when parsing fails; the lines below dereference the optional and
    // need a value.
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->digest, kDigest);
    EXPECT_EQ(fields->destination, Destination::permanent);
}

TEST(CommandForms, TerminalProfilesSelectionKeepsOrderAndReadsSignsAndZeros) {
    // The indices mix a plus sign, leading zeros and a bare zero. They must come back as numbers
    // in the order written, so 499 stays ahead of 12, 7 and 0.
    const std::string command = "execute_terminal_profiles:" + kDigest + ":499,+12,007,0:trash";
    const auto listed = terminal_profiles_cleanup_execution(command);
    ASSERT_TRUE(listed);
    EXPECT_FALSE(listed->selection.all_profiles);
    EXPECT_EQ(listed->selection.indices, (std::vector<std::uint16_t>{499, 12, 7, 0}));
    EXPECT_EQ(listed->destination, Destination::trash);

    // Leaving the selection out and writing "all" mean the same thing: all_profiles is set and the
    // index list stays empty.
    for (const std::string& rest : {kDigest + ":trash", kDigest + ":all:trash"}) {
        const std::string all_command = "execute_terminal_profiles:" + rest;
        const auto all = terminal_profiles_cleanup_execution(all_command);
        ASSERT_TRUE(all) << rest;
        EXPECT_TRUE(all->selection.all_profiles) << rest;
        EXPECT_TRUE(all->selection.indices.empty()) << rest;
    }
    // +7, 7 and 007 are one index.
    for (const char* selection : {"7,+7", "007,7", "+007,+7"}) {
        // Duplicates are judged by value, not by spelling, and refuse the whole command instead of
        // being merged.
        EXPECT_FALSE(terminal_profiles_cleanup_execution("execute_terminal_profiles:" + kDigest + ":" +
                                                         selection + ":trash"))
            << selection;
    }
}

TEST(CommandForms, RegistrationFormsYieldTheirFields) {
    // The service name holds spaces and parentheses and stands between two different digests, so
    // each of the three fields is checked for its own place.
    const std::string service_command =
        "cleanup_service_registration:" + kDigest + ":Kalvor Agent (x64):" + kOtherDigest;
    const auto service = service_registration_command(service_command);
    ASSERT_TRUE(service);
    EXPECT_EQ(service->application_id, kDigest);
    EXPECT_EQ(service->service_name, "Kalvor Agent (x64)");
    EXPECT_EQ(service->image_digest, kOtherDigest);

    // A bar separates the records and colons separate the fields within one: digest, view, subkey.
    // The two records use different views, 32 and 64, to show that each keeps its own.
    const std::string batch_command =
        "cleanup_uninstall_registrations:" + kDigest + ":32:{AB-12}|" + kOtherDigest + ":64:App.Two";
    const auto batch = uninstall_registrations_command(batch_command);
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 2u);
    EXPECT_EQ((*batch)[0].view, 32u);
    EXPECT_EQ((*batch)[0].subkey, "{AB-12}");
    EXPECT_EQ((*batch)[1].application_id, kOtherDigest);
    EXPECT_EQ((*batch)[1].view, 64u);
}

TEST(CommandForms, MachineStartupYieldsFlagAndPath) {
    const std::string path = "registry://HKLM/Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce/Agent";
    const std::string command = "set-startup-admin:true:" + path;
    const auto enabled = machine_startup_command(command);
    ASSERT_TRUE(enabled);
    EXPECT_TRUE(enabled->enabled);
    EXPECT_EQ(enabled->path, path);
    const auto disabled =
        machine_startup_command("set-startup-admin:false:registry-disabled://HKLM/Run/Agent");
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->enabled);
}

TEST(FieldRules, NameRulesAtTheirLimits) {
    // Holding the rule as a function pointer lets one table cover three rules.
    struct Case {
        bool (*rule)(std::string_view);
        std::string text;
        bool allowed;
    };
    // Lengths come in pairs around each limit: 160 and 161, 128 and 129, 256 and 257. The names
    // "." and ".." are refused but "..." is allowed as a service name. The NUL case gives its
    // length of 3 explicitly, as a plain literal would end at "a". The bytes C0 AF are an overlong
    // slash and thus not valid UTF-8.
    const Case cases[] = {
        {safe_service_name, std::string(160, 'S'), true},
        {safe_service_name, std::string(161, 'S'), false},
        {safe_service_name, "", false},
        {safe_service_name, ".", false},
        {safe_service_name, "..", false},
        {safe_service_name, "...", true},
        {safe_service_name, "a{b}", false},
        {safe_uninstall_subkey, std::string(128, 'k'), true},
        {safe_uninstall_subkey, std::string(129, 'k'), false},
        {safe_uninstall_subkey, "{0A-1b} (x)_.", true},
        {safe_uninstall_subkey, "..", false},
        {safe_uninstall_subkey, "a:b", false},
        {safe_registry_value_name, std::string(256, 'v'), true},
        {safe_registry_value_name, std::string(257, 'v'), false},
        {safe_registry_value_name, "Значение: с пробелом", true},
        {safe_registry_value_name, std::string("a\0b", 3), false},
        {safe_registry_value_name, "a\\b", false},
        {safe_registry_value_name, "a/b", false},
        {safe_registry_value_name, "\xC0\xAF", false},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing case, with its
    // text as the message.
    for (const auto& c : cases) EXPECT_EQ(c.rule(c.text), c.allowed) << c.text;
}

}  // namespace
