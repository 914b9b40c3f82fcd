/*
 * Matches an installed application to a built-in description of its caches and turns that into a
 * cleanup rule. cache_profile_for normalizes the name and publisher, profile_id_for picks an id
 * from them, and profile_with_id looks the id up in kProfiles; cache_profile_rule then ties the
 * profile to a home folder and an application. The id strings are the link between the tests and
 * the two tables, so renaming one means changing it in each place, or the lookup gives null.
 */
#include "applications/cache_profiles.h"

#include <algorithm>
#include <array>

#include "ravirov_core/text_case.h"
#include "ravirov_core/white_space.h"

namespace bridge {
namespace {

// Must stay above kProfiles: objects in one file are initialized in order, and the profiles copy
// this list while they are built.
const std::vector<std::string_view> kChromiumCaches{"**/Cache/**", "**/Code Cache/**", "**/logs/**"};

// The size must equal the number of entries. A larger one would add blank profiles with an empty
// id, and the empty id that stands for "no match" would then find one of them.
const std::array<ApplicationCacheProfile, 21> kProfiles = {{
    {"onec-cache",
     "Кэш 1С",
     {"Library/Application Support/1C", "Library/Caches/1C"},
     {"component:dbnamecache", "component:configsave", "component:config", "component:sicache",
      "component:cache", "component:temp"},
     false},
    {"jetbrains-cache",
     "Кэш и журналы JetBrains",
     {"Library/Caches/JetBrains"},
     {"**/caches/**", "**/Cache/**", "**/Code Cache/**", "**/GPUCache/**", "**/logs/**"},
     false},
    {"npm-cache", "Кэш npm", {".npm"}, {"**/*"}, false},
    {"pip-cache", "Кэш pip", {"Library/Caches/pip"}, {"**/*"}, false},
    {"vlc-cache",
     "Кэш и журналы VLC",
     {"Library/Caches/org.videolan.vlc"},
     {"**/Cache/**", "**/cache/**", "**/*.log"},
     false},
    {"outlook-cache",
     "Кэш и журналы Microsoft Outlook",
     {"Library/Containers/com.microsoft.Outlook"},
     {"**/Cache/**", "**/Logs/**", "**/*.log"},
     true},
    {"steam-cache",
     "Кэш и журналы Steam",
     {"Library/Application Support/Steam"},
     {"**/appcache/**", "**/logs/**"},
     false},
    {"onedrive-logs", "Журналы OneDrive", {"Library/Logs/OneDrive"}, {"**/logs/**", "**/*.log"}, false},
    {"slack-cache", "Кэш Slack", {"Library/Application Support/Slack"}, kChromiumCaches, true},
    {"zoom-logs", "Журналы Zoom", {"Library/Logs/zoom.us"}, {"**/logs/**", "**/*.log"}, false},
    {"docker-cache",
     "Кэш и журналы Docker",
     {"Library/Containers/com.docker.docker"},
     {"**/cache/**", "**/logs/**"},
     false},
    {"vscode-cache", "Кэш VS Code", {"Library/Application Support/Code"}, kChromiumCaches, false},
    {"teams-cache",
     "Кэш Microsoft Teams",
     {"Library/Application Support/Microsoft/Teams"},
     kChromiumCaches,
     true},
    {"telegram-cache",
     "Кэш и журналы Telegram",
     {"Library/Application Support/Telegram"},
     {"**/cache/**", "**/temp/**", "**/logs/**"},
     false},
    {"whatsapp-cache", "Кэш WhatsApp", {"Library/Containers/net.whatsapp.WhatsApp"}, kChromiumCaches, true},
    {"chatgpt-cache", "Кэш ChatGPT", {"Library/Application Support/ChatGPT"}, kChromiumCaches, true},
    {"codex-cache", "Кэш Codex", {"Library/Application Support/Codex"}, kChromiumCaches, true},
    {"claude-cache", "Кэш Claude", {"Library/Application Support/Claude"}, kChromiumCaches, true},
    {"discord-cache",
     "Кэш Discord",
     {"Library/Application Support/discord"},
     {"**/Cache/**", "**/Code Cache/**", "**/GPUCache/**", "**/logs/**"},
     false},
    {"cursor-cache", "Кэш Cursor", {"Library/Application Support/Cursor"}, kChromiumCaches, false},
    {"spotify-cache",
     "Кэш Spotify",
     {"Library/Application Support/Spotify/PersistentCache"},
     {"**/*"},
     false},
}};

// Whole names that lead to one profile, for applications that need no prefix or publisher test.
struct ExactNames {
    std::string_view profile_id;
    std::vector<std::string_view> names;
};

// Names are compared with already normalized text, so they must be written trimmed and with ASCII
// letters in lower case; "Code" here would never match.
const std::array<ExactNames, 18> kExactNames = {{
    {"vlc-cache", {"vlc", "vlc media player"}},
    {"vscode-cache", {"code", "codium", "vs code", "code-oss", "visual studio code"}},
    {"zoom-logs", {"zoom", "zoom workplace"}},
    {"codex-cache", {"codex"}},
    {"slack-cache", {"slack", "slack-desktop"}},
    {"teams-cache", {"teams", "microsoft teams", "teams-for-linux"}},
    {"steam-cache", {"steam"}},
    {"claude-cache", {"claude"}},
    {"cursor-cache", {"cursor"}},
    {"docker-cache", {"docker", "docker desktop", "docker-desktop"}},
    {"discord-cache", {"discord"}},
    {"chatgpt-cache", {"chatgpt", "chatgpt-desktop"}},
    {"outlook-cache", {"outlook", "microsoft outlook"}},
    {"spotify-cache", {"spotify"}},
    {"pip-cache", {"python3"}},
    {"telegram-cache", {"telegram", "telegramdesktop", "telegram desktop", "telegram-desktop"}},
    {"whatsapp-cache", {"whatsapp", "whatsapp desktop", "whatsapp-for-linux"}},
    {"onedrive-logs", {"onedrive", "microsoft onedrive"}},
}};

// The pointer leads into the constant table, so the caller doesn't own it.
const ApplicationCacheProfile* profile_with_id(std::string_view id) {
    const auto found =
        std::find_if(kProfiles.begin(), kProfiles.end(),
                     [id](const ApplicationCacheProfile& profile) { return profile.id == id; });
    return found == kProfiles.end() ? nullptr : &*found;
}

// The profile id by the tests in their order; empty when none holds. Only
// ASCII letters are lowered, so "1С" with a capital Cyrillic Es stays unmatched.
std::string_view profile_id_for(const std::string& name, const std::string& publisher) {
    // The escaped bytes are the lower-case Cyrillic es in UTF-8. These are prefix tests, so a
    // version or product name may follow.
    if (name.starts_with("1\xD1\x81") || name.starts_with("1c")) return "onec-cache";
    // A part of the publisher is enough, so "JetBrains s.r.o." matches whatever the product is
    // called. Standing before the name tests, it wins over them.
    if (publisher.find("jetbrains") != std::string::npos) return "jetbrains-cache";
    if (name == "npm" || name == "nodejs" || name.starts_with("node.js")) return "npm-cache";
    // The space after "python" matters: "python 3.12" and "python3.11" match, but "pythonista"
    // does not.
    if (name == "pip" || name == "python" || name.starts_with("python ") || name.starts_with("python3")) {
        return "pip-cache";
    }
    // The whole name has to be equal here: "docker desktop" matches, "docker desktop beta" does
    // not.
    for (const auto& [profile_id, names] : kExactNames) {
        if (std::find(names.begin(), names.end(), name) != names.end()) return profile_id;
    }
    return {};
}

std::string normalized(std::string_view text) {
    return ravirov::ascii_lower(ravirov::trim_white_space(text));
}

}  // namespace

std::string_view profile_risk(const ApplicationCacheProfile& profile) {
    return profile.may_sign_out ? "medium" : "low";
}

const ApplicationCacheProfile* cache_profile_for(std::string_view name, std::string_view publisher) {
    return profile_with_id(profile_id_for(normalized(name), normalized(publisher)));
}

ravirov::CleanupRule cache_profile_rule(const ApplicationCacheProfile& profile,
                                        std::string_view application_id, const std::filesystem::path& home) {
    ravirov::CleanupRule rule;
    // The application id keeps rules apart when two applications share a profile, as "code" and
    // "codium" do.
    rule.id = "application:" + std::string(profile.id) + ":" + std::string(application_id);
    rule.kind = ravirov::RuleKind::cache;
    rule.label = profile.title;
    // Roots must stay relative: joining an absolute path to `home` would discard `home`.
    for (const auto root : profile.roots) rule.roots.push_back(home / root);
    rule.patterns.assign(profile.patterns.begin(), profile.patterns.end());
    rule.aggregate = profile.patterns.size() == 1 && profile.patterns.front() == "**/*";
    // The numeric form of profile_risk: 1 goes with "medium", 0 with "low", so the two must change
    // together.
    rule.risk = profile.may_sign_out ? 1 : 0;
    return rule;
}

}  // namespace bridge
