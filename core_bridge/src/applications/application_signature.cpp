/*
 * Collects signing facts about an application bundle by running codesign, spctl and lipo through
 * ToolRuns and reading their exit statuses and output. application_signature builds the full
 * record for an installed application, adding the quarantine probe and the hash of the executable;
 * app_bundle_signature gathers a smaller set under time limits. Both share the command builders at
 * the top, and both carry on after a failed tool, so one missing fact does not hide the others.
 */
#include "applications/application_signature.h"

#include "applications/bundle_executable.h"
#include "parsers/signature_description.h"
#include "platform/system_path.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kValidExplanation =
    "Подпись приложения успешно проверена. Отсутствие notarization отдельно отображается как отдельный "
    "показатель.";
constexpr std::string_view kUnverifiedExplanation =
    "Подпись не подтверждена; это само по себе не означает вредоносность.";

PreparedCommand codesign(std::vector<std::string> arguments) {
    return {system_path("/usr/bin/codesign"), std::move(arguments)};
}

// The exit status of this command feeds both notarized and assessment_accepted.
PreparedCommand assessment(const fs::path& bundle) {
    return {system_path("/usr/sbin/spctl"), {"--assess", "--type", "execute", bundle.string()}};
}

// xattr -p exits with 0 when the bundle carries the attribute and with an error when it does not,
// so the status alone answers the question.
PreparedCommand quarantine_probe(const fs::path& bundle) {
    return {system_path("/usr/bin/xattr"), {"-p", "com.apple.quarantine", bundle.string()}};
}

// lipo looks at the executable, or at the bundle folder when there is none.
PreparedCommand architecture_probe(const fs::path& bundle) {
    const auto name = bundle_executable_name(bundle);
    const auto target = name ? bundle_executable_path(bundle, *name) : bundle;
    return {system_path("/usr/bin/lipo"), {"-info", target.string()}};
}

std::string trimmed_output(const std::optional<CommandOutput>& output) {
    if (!output) return {};
    return std::string(ravirov::trim_white_space(ravirov::utf8_lossy(output->out)));
}

// The digest of the executable of the bundle as it resolves now; a path that
// no longer resolves to an ".app" gives none.
std::string executable_digest(const fs::path& bundle) {
    // Resolving first means that a link is judged by its target: the extension check and the hash
    // both use the resolved folder.
    const auto resolved = ravirov::canonical_path(bundle);
    if (!resolved || resolved->extension() != ".app") return {};
    const auto name = bundle_executable_name(*resolved);
    return name ? bundle_executable_sha256(*resolved, *name) : std::string();
}

}  // namespace

ApplicationSignatureRecord application_signature(const InstalledApplicationRecord& application,
                                                 ToolRuns& tools) {
    const auto& bundle = application.bundle_path;
    const auto& text = bundle.string();
    ApplicationSignatureRecord record;
    record.sha256 = executable_digest(bundle);
    const bool verified = exit_status(tools.run(codesign({"--verify", "--deep", "--strict", text}))) == 0;
    const auto description = tools.run(codesign({"-dv", "--verbose=4", text}));
    // codesign writes its description to standard error, so err is parsed; without a result an
    // empty text is parsed instead.
    const auto facts = signature_description(description ? description->err : std::string());
    record.publisher = facts.authority;
    record.subject = facts.identifier;
    record.team_id = facts.team_identifier;
    const auto assessed = tools.run(assessment(bundle));
    // Stays null when spctl gave no result, which differs from false, a run that did not accept
    // the bundle.
    if (assessed) record.notarized = exit_status(assessed) == 0;
    const auto quarantined = tools.run(quarantine_probe(bundle));
    if (quarantined) record.quarantine = exit_status(quarantined) == 0;
    record.architecture = trimmed_output(tools.run(architecture_probe(bundle)));
    // Status and explanation follow the codesign verification alone; the spctl and quarantine
    // results do not alter them.
    record.status = verified ? "valid" : "unsigned-or-invalid";
    record.explanation = verified ? kValidExplanation : kUnverifiedExplanation;
    record.path = application.install_location;
    return record;
}

BundleSignatureEvidence app_bundle_signature(const fs::path& bundle, bool deep, ToolRuns& tools) {
    return app_bundle_signature(bundle, deep, SignatureLimits{deep ? 20u : 3u, 2}, tools);
}

BundleSignatureEvidence app_bundle_signature(const fs::path& bundle, bool deep, const SignatureLimits& limits,
                                             ToolRuns& tools) {
    const auto text = bundle.string();
    std::vector<std::string> verification{"--verify", "--strict"};
    if (deep) verification.emplace_back("--deep");
    // The path goes last, after the optional --deep, as the operand of the options.
    verification.push_back(text);
    BundleSignatureEvidence evidence;
    evidence.signature_valid =
        exit_status(tools.run_timed(codesign(std::move(verification)), limits.codesign_and_spctl)) == 0;
    const auto description =
        tools.run_timed(codesign({"-dv", "--verbose=4", text}), limits.codesign_and_spctl);
    const auto facts = signature_description(description ? description->err : std::string());
    evidence.authority = facts.authority;
    evidence.team_identifier = facts.team_identifier;
    // A plain bool here: a run without a result counts as not accepted, where
    // application_signature would leave null.
    evidence.assessment_accepted =
        exit_status(tools.run_timed(assessment(bundle), limits.codesign_and_spctl)) == 0;
    evidence.architecture = trimmed_output(tools.run_timed(architecture_probe(bundle), limits.lipo));
    return evidence;
}

}  // namespace bridge
