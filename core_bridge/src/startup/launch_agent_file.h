#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace bridge {

// The text for an XML string element: & < > " ' as entities, the ampersand
// first so that no entity is escaped twice.
std::string xml_escape(std::string_view text);

// Whether an XML element can hold the text: valid UTF-8 without a character
// XML 1.0 excludes (a C0 control other than tab, line feed and carriage
// return; U+FFFE; U+FFFF), which no escape can write either.
bool is_xml_text(std::string_view text);

// A launch agent's property list: the XML declaration, the document type and
// one line holding <plist version="1.0"><dict> DICT_BODY </dict></plist>.
std::string launch_agent_content(std::string_view dict_body);

// Library/LaunchAgents in the home folder, created with any missing parents;
// else the code "home_missing" (no home folder) or "launch_agents_unavailable".
std::variant<std::filesystem::path, std::string> launch_agents_folder();

// Where installing an agent stopped, with the errno.
struct AgentInstallFailure {
    enum class Step { write, rename } step;
    int error = 0;
};

// Writes AGENT.plist.kalvor-tmp (never through a link) and renames it over the
// agent file, so launchd and the startup list never see a half-written agent.
std::optional<AgentInstallFailure> install_launch_agent(const std::filesystem::path& agent_file,
                                                        std::string_view content);

}  // namespace bridge
