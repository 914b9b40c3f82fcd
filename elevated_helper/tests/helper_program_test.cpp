/*
 * Runs the helper program once per case and compares standard output, standard error and exit
 * status with expected text. In the request tests a valid request is built, a piece of it is
 * changed, and its JSON goes to a fresh process with the session token in the environment. The
 * outcome is either a rejection line on standard error with status 2 or a dry-run answer on
 * standard output with status 0. No state passes between runs, but requests carry the real time
 * and are refused once they are more than 120 seconds old.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "helper_runner.h"

namespace {
using helper_test::ProgramRun;
using helper_test::run_helper;

// Sixty-four characters, twice the 32-byte minimum. The last one is f, so putting e there gives a
// token of the right length that is still wrong.
const std::string kToken = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const std::string kRequestId = "0123456789abcdef0123456789ABCDEF";
const std::string kDigest = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kOtherDigest(64, 'e');
const std::string kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::uint64_t now_unix() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// A well-formed request in the sender's key order; tests change single fields.
struct Request {
    nlohmann::json protocol_version = 1;
    std::string request_id = kRequestId;
    std::uint64_t issued_at_unix = now_unix();
    std::string session_token = kToken;
    std::string command = "read_smart";
    bool dry_run = true;

    // ordered_json writes keys in the order they are added, where plain json would sort them;
    // tests that cut out the last member rely on this. dump() throws on strings that are not
    // UTF-8, so broken bytes must be put into the finished text.
    std::string text() const {
        nlohmann::ordered_json json;
        json["protocol_version"] = protocol_version;
        json["request_id"] = request_id;
        json["issued_at_unix"] = issued_at_unix;
        json["session_token"] = session_token;
        json["command"] = command;
        json["dry_run"] = dry_run;
        return json.dump();
    }
};

Request with_command(std::string command) {
    Request request;
    request.command = std::move(command);
    return request;
}

// A map passed here replaces the default as a whole, so a test with its own map must add the token
// itself. Input is always given, which means the helper sees end of input after the last byte.
ProgramRun send(const std::string& input, const std::map<std::string, std::string>& environment = {
                                              {"KALVOR_HELPER_SESSION_TOKEN", kToken}}) {
    return run_helper({}, environment, input);
}

// The id goes in as it stands, so callers pass it already escaped for JSON. It is empty when the
// helper read no request and has no id to echo.
std::string rejection_line(const std::string& request_id, const std::string& code) {
    return R"({"protocol_version":1,"status":"rejected","request_id":")" + request_id + R"(","code":")" +
           code + R"(","action":null,"requires_elevation":false,"plan":null})" + "\n";
}

void expect_rejected(const ProgramRun& run, const std::string& request_id, const std::string& code,
                     const std::string& shown) {
    EXPECT_EQ(run.err, rejection_line(request_id, code)) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.exit_status, 2) << shown;
}

// The validated answer's action id, after checking its stream, status and shape.
std::string validated_action(const ProgramRun& run, const std::string& shown,
                             const std::string& request_id = kRequestId) {
    EXPECT_EQ(run.err, "") << shown;
    EXPECT_EQ(run.exit_status, 0) << shown;
    // parse() throws on empty text, which would end the whole test; returning an empty action
    // records the failure and lets a table go on to its next row.
    if (run.out.empty() || run.out.back() != '\n') {
        ADD_FAILURE() << "no answer line for " << shown;
        return {};
    }
    // Parsing keeps the key order, so dumping again must give the same bytes; a single added space
    // makes them differ.
    const auto answer = nlohmann::ordered_json::parse(run.out);
    EXPECT_EQ(answer.dump() + "\n", run.out) << "not compact: " << shown;
    EXPECT_EQ(answer["status"], "validated") << shown;
    EXPECT_EQ(answer["code"], "dry_run_only") << shown;
    EXPECT_EQ(answer["request_id"], request_id) << shown;
    EXPECT_EQ(answer["requires_elevation"], answer["action"] != "storage.read_health") << shown;
    return answer["action"].get<std::string>();
}

// Distinct lower-case application ids for the batch form.
std::string application_id(unsigned number) {
    const char digits[] = "0123456789abcdef";
    // The 62 fixed characters and two hex digits make the 64 an id needs: 26 ends in 1a, from 26 /
    // 16 = 1 and 26 % 16 = 10. Ids repeat from 256 on.
    return std::string(62, 'a') + digits[number / 16 % 16] + digits[number % 16];
}

// Two entries give id:64:App 0|id:64:App 1 after the prefix, with ids ending in 00 and 01. They
// must differ because a repeated id is refused.
std::string uninstall_batch(unsigned entries) {
    std::string rest;
    for (unsigned i = 0; i < entries; ++i)
        rest += (i ? "|" : "") + application_id(i) + ":64:App " + std::to_string(i);
    return "cleanup_uninstall_registrations:" + rest;
}

// The 500 indices take 10 + 2 * 90 + 3 * 400 = 1390 digits and 499 commas, 1889 characters in all.
// That stays below the 2000 at which the command table shows a list being refused.
std::string all_profile_indices() {
    std::string list;
    for (int i = 0; i <= 499; ++i) list += (i ? "," : "") + std::to_string(i);
    return list;
}

TEST(HelperModes, CapabilitiesPrintsItsAnswerWithoutReadingInput) {
    // Compared as a whole, so adding, renaming or reordering a command in the helper means
    // changing this text too. Version 2 belongs to this answer; requests on standard input carry
    // version 1.
    const std::string expected =
        R"({"commands":["create_restore_point","read_smart","run_sfc","run_sfc_repair","run_dism",)"
        R"("run_dism_scan","run_dism_repair","analyze_component_store","cleanup_component_store",)"
        R"("analyze_system_drive","optimize_system_drive","scan_other_user_caches",)"
        R"("execute_other_user_caches:<plan-digest>:trash|permanent","scan_terminal_profiles",)"
        R"("execute_terminal_profiles:<plan-digest>:trash|permanent","execute_onec_server_cache:<plan-digest>",)"
        R"("cleanup_msi_registration:<product-code>",)"
        R"("cleanup_uninstall_registration:<application-id>:32|64:<subkey>",)"
        R"("cleanup_uninstall_registrations:<application-id>:32|64:<subkey>|...",)"
        R"("cleanup_service_registration:<application-id>:<service-name>:<image-digest>",)"
        R"("set-startup-admin:true|false:<validated-HKLM-Run-path>"],"live_execution":true,)"
        R"("protocol_version":2,"status":"ok","transports":["windows_named_pipe_v2"]})"
        "\n";
    // The first argument alone picks the mode; a second one naming another mode changes nothing.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"capabilities"}, {"capabilities", "pipe-client"}}) {
        // Standard input stays open: a helper that read it would run into the time limit.
        const auto run = run_helper(args, {}, std::nullopt);
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.out, expected);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

TEST(HelperModes, PipeClientIsRefusedWithoutReadingInput) {
    // The same two words in reverse order: now pipe-client comes first and decides. Its error is a
    // plain text line, not the JSON rejection that requests get.
    const auto run = run_helper({"pipe-client", "capabilities"}, {}, std::nullopt);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pipe_client_error: windows_only\n");
    EXPECT_EQ(run.exit_status, 2);
}

TEST(HelperModes, OtherArgumentsServeARequest) {
    // Mode names are matched exactly and only in first place, so a capital letter or an empty
    // first argument leads to the request path.
    for (const auto& args : std::vector<std::vector<std::string>>{{"Capabilities"}, {"", "capabilities"}}) {
        const auto run = run_helper(args, {{"KALVOR_HELPER_SESSION_TOKEN", kToken}}, Request{}.text());
        EXPECT_EQ(validated_action(run, args.front()), "storage.read_health");
    }
}

TEST(HelperAnswers, ValidatedAnswersAreExact) {
    struct Case {
        std::string command;
        std::string answer_tail;
    };
    const Case cases[] = {
        {"read_smart",
         R"("action":"storage.read_health","requires_elevation":false,"plan":{"title":"Чтение состояния накопителей",)"
         R"("steps":["Открыть read-only storage adapter","Считать доступные health metrics",)"
         R"("Пометить отсутствующие значения как unavailable"],"changes_system":false,)"
         R"("recovery":"Операция только читает данные"}})"},
        {"cleanup_msi_registration:" + kDigest.substr(0, 32),
         R"("action":"windows.msi_registration_cleanup","requires_elevation":true,)"
         R"("plan":{"title":"Исправление базы Windows Installer","steps":["Проверить формат MSI ProductCode",)"
         R"("Найти только записи этого продукта","Экспортировать каждую ветку реестра в резервную копию",)"
         R"("Удалить подтверждённые записи Windows Installer"],"changes_system":true,)"
         R"("recovery":"REG-файлы сохраняются в ProgramData\\Kalvor Ravirov\\Backups\\Windows Installer"}})"},
        {"set-startup-admin:true:registry://HKLM/" + kRunKey + "/Agent",
         R"("action":"windows.startup_registry_change","requires_elevation":true,)"
         R"("plan":{"title":"Неизвестная операция","steps":[],"changes_system":false,)"
         R"("recovery":"Операция не будет выполнена"}})"},
    };
    for (const auto& c : cases) {
        const auto run = send(with_command(c.command).text());
        EXPECT_EQ(run.out, R"({"protocol_version":1,"status":"validated","request_id":")" + kRequestId +
                               R"(","code":"dry_run_only",)" + c.answer_tail + "\n")
            << c.command;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 0);
    }
}

TEST(HelperAnswers, FieldValuesNeverChangeTheAnswer) {
    const auto first = send(with_command("execute_other_user_caches:" + kDigest + ":trash").text());
    const auto second = send(with_command("execute_other_user_caches:" + kOtherDigest + ":permanent").text());
    EXPECT_EQ(first.exit_status, 0);
    // Whole outputs can be compared because both requests have the same id and the answer holds no
    // time. The commands differ in digest and in mode, so equal outputs show that neither value
    // reaches the answer.
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.out.find(kDigest), std::string::npos);
}

// Every command form at its limits and just past them. An empty action means
// the command is refused as not allow-listed.
TEST(HelperAnswers, CommandTable) {
    struct Case {
        std::string command;
        std::string action;
    };
    const std::string other = "execute_other_user_caches:";
    // Between digest and mode there may be nothing, the word all, or indices from 0 to 499.
    // Indices are compared as numbers: +7 is taken, but 1,+1 names index 1 twice. Length counts
    // too: 1998 zeros and a 7 make 1999 characters and pass, one more zero fails.
    const std::string profiles = "execute_terminal_profiles:" + kDigest + ":";
    // Names may have up to 160 characters, with spaces, brackets and dots among them, but a lone .
    // or .. is refused. A colon separates the fields, so a name cannot contain one.
    const std::string service = "cleanup_service_registration:" + kDigest + ":";
    // The view is 32 or 64, and the subkey has at most 128 characters. A backslash would reach
    // below a single key, and a bar separates entries in the batch form.
    const std::string uninstall = "cleanup_uninstall_registration:" + kDigest + ":";
    const std::string startup = "set-startup-admin:true:registry://HKLM/" + kRunKey + "/";
    // Disabled entries use the short names Run and RunOnce instead of a full key path, and the
    // value name may not hold another slash.
    const std::string disabled = "set-startup-admin:false:registry-disabled://HKLM/";
    const std::string upper_digest = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
    // Limits come in pairs, the last accepted value beside the first refused one, such as 25 and
    // 26 batch entries. Restore point 0001 passes, yet eleven digits with the value 1 fail, so
    // length is limited apart from value. The text with a NUL inside is given its length, because
    // a plain literal would end at the NUL.
    const Case cases[] = {
        {"create_restore_point", "windows.restore_point"},
        {"read_smart", "storage.read_health"},
        {"run_sfc", "windows.sfc_scan"},
        {"run_sfc_repair", "windows.sfc_repair"},
        {"run_dism", "windows.dism_health_scan"},
        {"run_dism_scan", "windows.dism_deep_scan"},
        {"run_dism_repair", "windows.dism_repair"},
        {"analyze_component_store", "windows.component_store_analysis"},
        {"cleanup_component_store", "windows.component_store_cleanup"},
        {"analyze_system_drive", "windows.storage_optimization_analysis"},
        {"optimize_system_drive", "windows.storage_optimization"},
        {"scan_other_user_caches", "windows.other_user_cache_scan"},
        {"scan_terminal_profiles", "windows.terminal_profiles_inventory"},
        {"run_sfc ", ""},
        {"RUN_SFC", ""},
        {"read_smart\n", ""},
        {"", ""},
        // other users' caches
        {other + kDigest + ":trash", "windows.other_user_cache_cleanup"},
        {other + kDigest + ":permanent", "windows.other_user_cache_cleanup"},
        {other + upper_digest + ":trash", ""},
        {other + kDigest + ":Trash", ""},
        {other + kDigest + ":trash:", ""},
        {other + kDigest.substr(1) + ":trash", ""},
        {other + kDigest + "0:trash", ""},
        {other + kDigest, ""},
        // terminal profiles
        {profiles + "trash", "windows.terminal_profiles_cleanup"},
        {profiles + "all:permanent", "windows.terminal_profiles_cleanup"},
        {profiles + "0,1,499:trash", "windows.terminal_profiles_cleanup"},
        {profiles + "+7:trash", "windows.terminal_profiles_cleanup"},
        {profiles + all_profile_indices() + ":trash", "windows.terminal_profiles_cleanup"},
        {profiles + std::string(1998, '0') + "7:trash", "windows.terminal_profiles_cleanup"},
        {profiles + std::string(1999, '0') + "7:trash", ""},
        {profiles + "500:trash", ""},
        {profiles + "1,1:trash", ""},
        {profiles + "1,+1:trash", ""},
        {profiles + "-7:trash", ""},
        {profiles + "+:trash", ""},
        {profiles + "1,,2:trash", ""},
        {profiles + "1,2,:trash", ""},
        {profiles + ",1:trash", ""},
        {profiles + "1 :trash", ""},
        {profiles + ":trash", ""},
        {profiles + "all:trash:trash", ""},
        {"execute_terminal_profiles:" + kDigest, ""},
        // accounting server session cache
        {"execute_onec_server_cache:" + kDigest, "windows.onec_server_cache_cleanup"},
        {"execute_onec_server_cache:" + kDigest + "0", ""},
        {"execute_onec_server_cache:" + upper_digest, ""},
        // restore points
        {"restore_to_point:1", "windows.system_restore"},
        {"restore_to_point:4294967295", "windows.system_restore"},
        {"restore_to_point:0001", "windows.system_restore"},
        {"restore_to_point:0", ""},
        {"restore_to_point:4294967296", ""},
        {"restore_to_point:+5", ""},
        {"restore_to_point:00000000001", ""},
        {"restore_to_point:", ""},
        // Windows Installer registrations
        {"cleanup_msi_registration:" + kDigest.substr(0, 32), "windows.msi_registration_cleanup"},
        {"cleanup_msi_registration:" + kDigest.substr(0, 31), ""},
        {"cleanup_msi_registration:" + kDigest.substr(0, 33), ""},
        {"cleanup_msi_registration:{01234567-89ab-cdef-0123-456789abcdef}", ""},
        // service registrations
        {service + std::string(160, 's') + ":" + kOtherDigest, "windows.service_registration_cleanup"},
        {service + "Kalvor Agent (x64)_2.0-beta:" + kOtherDigest, "windows.service_registration_cleanup"},
        {service + std::string(161, 's') + ":" + kOtherDigest, ""},
        {service + ".:" + kOtherDigest, ""},
        {service + "..:" + kOtherDigest, ""},
        {service + "a/b:" + kOtherDigest, ""},
        {service + "a\\b:" + kOtherDigest, ""},
        {service + "a:b:" + kOtherDigest, ""},
        {service + "agent", ""},
        // one uninstall registration
        {uninstall + "64:{0A1B2C3D-AAAA-bbbb-0000-123456789ABC}", "windows.uninstall_registration_cleanup"},
        {uninstall + "32:" + std::string(128, 'k'), "windows.uninstall_registration_cleanup"},
        {uninstall + "32:" + std::string(129, 'k'), ""},
        {uninstall + "86:App", ""},
        {uninstall + "64:App\\Sub", ""},
        {uninstall + "64:App|Sub", ""},
        {uninstall + "64", ""},
        // uninstall registrations in a batch
        {uninstall_batch(1), "windows.uninstall_registration_cleanup_batch"},
        {uninstall_batch(25), "windows.uninstall_registration_cleanup_batch"},
        {uninstall_batch(26), ""},
        {uninstall_batch(2) + "|", ""},
        {"cleanup_uninstall_registrations:|" + application_id(1) + ":64:App", ""},
        {"cleanup_uninstall_registrations:" + application_id(1) + ":64:One|" + application_id(1) + ":32:Two",
         ""},
        {"cleanup_uninstall_registrations:", ""},
        // machine startup entries
        {startup + "Agent", "windows.startup_registry_change"},
        {startup + "Value name: with colon", "windows.startup_registry_change"},
        {startup + std::string(256, 'v'), "windows.startup_registry_change"},
        {startup + "Агент", "windows.startup_registry_change"},
        {"set-startup-admin:false:registry://HKLM/" + kRunKey + "Once/Agent",
         "windows.startup_registry_change"},
        {startup + std::string(257, 'v'), ""},
        {startup + std::string("Age\0nt", 6), ""},
        {startup + std::string(4097 - 62, 'v'), ""},
        {"set-startup-admin:true:registry://HKLM/" + kRunKey + "Services/Agent", ""},
        {"set-startup-admin:true:registry://HKCU/" + kRunKey + "/Agent", ""},
        {"set-startup-admin:TRUE:registry://HKLM/" + kRunKey + "/Agent", ""},
        {startup, ""},
        {disabled + "RunOnce/Agent", "windows.startup_registry_change"},
        {disabled + "Run/Agent", "windows.startup_registry_change"},
        {disabled + "RunOnce", ""},
        {disabled + "RunServices/Agent", ""},
        {disabled + "Run/a/b", ""},
    };
    for (const auto& c : cases) {
        const std::string shown = c.command.substr(0, 120);
        // The request is built here, row by row, so a slow run through the table cannot make later
        // ones expire.
        const auto run = send(with_command(c.command).text());
        if (c.action.empty()) {
            expect_rejected(run, kRequestId, "command_not_allowlisted", shown);
        } else {
            EXPECT_EQ(validated_action(run, shown), c.action) << shown;
        }
    }
}

TEST(HelperAnswers, RequestFieldChecks) {
    struct Case {
        std::string name;
        Request request;
        std::string code;  // empty: validated
    };
    // Starts from a fresh valid request, so only the fields named in the row can cause a refusal.
    // All of them are dated while the table is built; the rows that must pass the time check have
    // to be sent within 120 seconds of that.
    const auto changed = [](auto change) {
        Request request;
        change(request);
        return request;
    };
    // An age of 121 seconds can only grow before the helper reads its clock, so that refusal is
    // certain. A request 121 seconds ahead could enter the window while the process starts, hence
    // the wider 1000. The unknown live row fails two checks and shows that the command is judged
    // before dry_run. Ids have 32 to 64 hex digits.
    const Case cases[] = {
        {"protocol 2", changed([](Request& r) { r.protocol_version = 2; }), "unsupported_protocol"},
        {"protocol 0", changed([](Request& r) { r.protocol_version = 0; }), "unsupported_protocol"},
        {"id of 31", changed([](Request& r) { r.request_id = std::string(31, 'a'); }), "invalid_request_id"},
        {"id of 65", changed([](Request& r) { r.request_id = std::string(65, 'a'); }), "invalid_request_id"},
        {"id with g", changed([](Request& r) { r.request_id = std::string(31, 'a') + "g"; }),
         "invalid_request_id"},
        {"id of 64", changed([](Request& r) { r.request_id = std::string(64, 'F'); }), ""},
        {"other token", changed([](Request& r) { r.session_token = kToken.substr(0, 63) + "e"; }),
         "invalid_session_token"},
        {"longer token", changed([](Request& r) { r.session_token = kToken + "0"; }),
         "invalid_session_token"},
        {"empty token", changed([](Request& r) { r.session_token = ""; }), "invalid_session_token"},
        {"long ago", changed([](Request& r) { r.issued_at_unix -= 121; }), "expired_request"},
        {"in the future", changed([](Request& r) { r.issued_at_unix += 1000; }), "expired_request"},
        {"epoch", changed([](Request& r) { r.issued_at_unix = 0; }), "expired_request"},
        {"unknown live", changed([](Request& r) { r.command = "format_disk", r.dry_run = false; }),
         "command_not_allowlisted"},
        {"live", changed([](Request& r) { r.command = "run_sfc", r.dry_run = false; }),
         "live_execution_disabled"},
    };
    for (const auto& c : cases) {
        const auto run = send(c.request.text());
        if (c.code.empty()) {
            EXPECT_EQ(validated_action(run, c.name, c.request.request_id), "storage.read_health");
        } else {
            // The id is echoed even when it is the field at fault. These ids are plain letters and
            // digits, so they need no escaping in the expected line.
            expect_rejected(run, c.request.request_id, c.code, c.name);
        }
    }
}

TEST(HelperAnswers, EchoedRequestIdIsEscapedAsJson) {
    Request request;
    request.request_id = "a\"b\\c\nd\x01Ж/";
    expect_rejected(send(request.text()), R"(a\"b\\c\nd\u0001Ж/)", "invalid_request_id", "escaped id");
}

TEST(HelperAnswers, SessionTokenFromTheEnvironment) {
    struct Case {
        std::string name;
        std::optional<std::string> environment_token;
        std::string request_token;
        bool validated;
    };
    // Equality is not enough: two empty tokens or two of 31 bytes are refused, and 32 is the least
    // that passes. The last request ends in the UTF-8 form of U+00FF, which would match the
    // environment's byte 0xFF if that were read as Latin-1.
    const Case cases[] = {
        {"unset", std::nullopt, "", false},
        {"empty", "", "", false},
        {"31 equal bytes", std::string(31, 'z'), std::string(31, 'z'), false},
        {"32 equal bytes", std::string(32, 'z'), std::string(32, 'z'), true},
        {"not UTF-8", std::string(32, 'z') + "\xff", std::string(32, 'z') + "\xc3\xbf", false},
    };
    for (const auto& c : cases) {
        Request request;
        request.session_token = c.request_token;
        std::map<std::string, std::string> environment;
        if (c.environment_token) environment["KALVOR_HELPER_SESSION_TOKEN"] = *c.environment_token;
        const auto run = send(request.text(), environment);
        if (c.validated) {
            EXPECT_EQ(validated_action(run, c.name), "storage.read_health");
        } else {
            expect_rejected(run, kRequestId, "invalid_session_token", c.name);
        }
    }
}

TEST(HelperAnswers, InputSizeAndEncoding) {
    const std::string request = Request{}.text();
    // Spaces after the object are valid JSON, so only the size decides: 16384 bytes pass and one
    // more is refused.
    const std::string padded = request + std::string(16384 - request.size(), ' ');
    EXPECT_EQ(validated_action(send(padded), "16384 bytes"), "storage.read_health");
    expect_rejected(send(padded + " "), "", "request_too_large", "16385 bytes");
    expect_rejected(send(request + std::string(100000, ' ')), "", "request_too_large", "far too large");
    // Input that is not UTF-8 shares the code of oversized input and, like it, gets an empty id.
    expect_rejected(send("\xff"), "", "request_too_large", "a lone 0xFF byte");
    Request bad_text = with_command("read_smart");
    std::string text = bad_text.text();
    // 0xC3 opens a two-byte UTF-8 sequence, and the letter s after it cannot be the second byte.
    text.replace(text.find("read_smart"), 10, "read_\xc3smart");
    expect_rejected(send(text), "", "request_too_large", "invalid UTF-8 inside a string");
}

// Each way the input can fail to be a request. Texts are built from a valid
// request by replacing one piece.
TEST(HelperAnswers, MalformedRequests) {
    // The timestamp pattern below must come from this same object; a second Request might be dated
    // one second later and its number would not be found.
    const Request base;
    const std::string valid = base.text();
    const std::string issued_at = R"("issued_at_unix":)" + std::to_string(base.issued_at_unix);
    // Works on a copy of the valid text. If the piece is not found, replace() gets npos and
    // throws, so a stale pattern cannot pass an unchanged request off as malformed.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        return text.replace(text.find(from), from.size(), to);
    };
    const std::string body = valid.substr(1, valid.size() - 2);
    // A protocol_version of 256 is malformed, while 2 can be read and is merely unsupported. 1.0
    // and 1e0 equal 1 but are not written as integers, and 18446744073709551616 is 2 to the 64th,
    // one past the field. JSON white space is space, tab, newline and carriage return, so a
    // vertical tab, form feed or NUL is stray text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty input", ""},
        {"only whitespace", " \n\t\r"},
        {"byte-order mark", "\xEF\xBB\xBF" + valid},
        {"seventh key", "{" + body + R"(,"extra":1})"},
        {"key given twice", "{" + body + R"(,"command":"read_smart"})"},
        {"missing dry_run", replaced(R"(,"dry_run":true)", "")},
        {"key in other case", replaced(R"("command")", R"("Command")")},
        {"protocol_version 256", replaced(R"("protocol_version":1)", R"("protocol_version":256)")},
        {"protocol_version 1.0", replaced(R"("protocol_version":1)", R"("protocol_version":1.0)")},
        {"protocol_version 1e0", replaced(R"("protocol_version":1)", R"("protocol_version":1e0)")},
        {"protocol_version -1", replaced(R"("protocol_version":1)", R"("protocol_version":-1)")},
        {"protocol_version -0", replaced(R"("protocol_version":1)", R"("protocol_version":-0)")},
        {"protocol_version as text", replaced(R"("protocol_version":1)", R"("protocol_version":"1")")},
        {"protocol_version 01", replaced(R"("protocol_version":1)", R"("protocol_version":01)")},
        {"issued_at past 64 bits", replaced(issued_at, R"("issued_at_unix":18446744073709551616)")},
        {"issued_at null", replaced(issued_at, R"("issued_at_unix":null)")},
        {"issued_at as a real", replaced(issued_at, issued_at + ".0")},
        {"dry_run as text", replaced(R"("dry_run":true)", R"("dry_run":"true")")},
        {"dry_run as number", replaced(R"("dry_run":true)", R"("dry_run":1)")},
        {"command in an array", replaced(R"("command":"read_smart")", R"("command":["read_smart"])")},
        {"command as an object", replaced(R"("command":"read_smart")", R"("command":{"name":"read_smart"})")},
        {"lone surrogate", replaced(R"("command":"read_smart")", R"("command":"read_smart\ud800")")},
        {"raw control character", replaced(R"("command":"read_smart")", "\"command\":\"read_smart\t\"")},
        {"unknown escape", replaced(R"("command":"read_smart")", R"("command":"read_smart\x")")},
        {"single quotes", replaced(R"("command":"read_smart")", R"('command':'read_smart')")},
        {"trailing comma", replaced(R"("dry_run":true})", R"("dry_run":true,})")},
        {"comment", "/* request */" + valid},
        {"text after the object", valid + "x"},
        {"NUL and text after the object", valid + std::string("\0garbage", 8)},
        {"NUL after the object", valid + std::string(1, '\0')},
        {"NUL among the white space after the object", valid + std::string(" \0\n", 3)},
        {"NUL before the object", std::string(1, '\0') + valid},
        {"vertical tab after the object", valid + "\v"},
        {"form feed after the object", valid + "\f"},
        {"two objects", valid + valid},
        {"an array", "[" + valid + "]"},
        {"a string", R"("read_smart")"},
        {"truncated", valid.substr(0, valid.size() - 1)},
    };
    for (const auto& [name, input] : cases) expect_rejected(send(input), "", "invalid_json", name);
}

TEST(HelperAnswers, JsonThatIsARequest) {
    const std::string valid = Request{}.text();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"whitespace around", " \r\n\t" + valid + "\n \t\r"},
        {"keys reversed", R"({"dry_run":true,"command":"read_smart","session_token":")" + kToken +
                              R"(","issued_at_unix":)" + std::to_string(now_unix()) + R"(,"request_id":")" +
                              kRequestId + R"(","protocol_version":1})"},
        {"escaped command",
         [&] {
             std::string text = valid;
             return text.replace(text.find("read_smart"), 10, R"(r\u0065ad_smart)");
         }()},
    };
    for (const auto& [name, input] : cases)
        EXPECT_EQ(validated_action(send(input), name), "storage.read_health");
    // 18446744073709551615 is still a number the reader takes: the request is merely expired.
    std::string far_future = valid;
    // The quoted key and its colon are 17 characters, so this is the first digit. The number ends
    // at the next comma, which exists because session_token follows.
    const auto at = far_future.find("\"issued_at_unix\":") + 17;
    far_future.replace(at, far_future.find(',', at) - at, "18446744073709551615");
    // The number fits in 64 bits, so the request is read and its id echoed; one higher, the answer
    // is invalid_json without an id.
    expect_rejected(send(far_future), kRequestId, "expired_request", "largest issued_at_unix");
}

}  // namespace
