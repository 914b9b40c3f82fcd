#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ravirov {

// A rule's file-selection patterns, read once and matched against many files.
// Forms (letter case ignored): "name:X", "name-prefix:X", "name-suffix:X",
// "component:X", "**/X/**" (some component is X), "**/*S" (the name ends with S)
// and "**/*" (every file). Anything else matches nothing.
class RulePatterns {
  public:
    explicit RulePatterns(const std::vector<std::string>& patterns);

    // Every file matches, whatever its name and folder.
    bool matches_everything() const { return everything_; }

    // Some pattern looks at the folders between the root and the file.
    bool uses_folders() const { return uses_folders_; }

    // `lower_name` is the file's name and `lower_folders` the folders from the
    // root down to it, each as lower_path_text made them.
    bool matches(std::string_view lower_name, const std::vector<std::string>& lower_folders) const;

  private:
    enum class Form { name, name_prefix, name_suffix, component };
    struct Pattern {
        Form form;
        std::string text;
    };

    friend bool matches_rule_patterns(const std::filesystem::path&, const std::filesystem::path&,
                                      const std::vector<std::string>&);
    bool matches(std::string_view lower_name, const std::vector<std::string>& lower_components,
                 bool name_is_component) const;

    std::vector<Pattern> patterns_;
    bool everything_ = false;
    bool uses_folders_ = false;
};

// The text of a path component as the patterns compare it: its bytes as UTF-8
// (invalid sequences replaced) in Unicode lower case.
std::string lower_path_text(std::string_view bytes);

// The same text written into `out`; plain ASCII names reuse its storage.
void lower_path_text_into(std::string_view bytes, std::string& out);

// True when the file at `path`, found under the canonical `root`, is selected.
// Components are taken relative to the root, or from the whole path when it
// does not lie under the root.
bool matches_rule_patterns(const std::filesystem::path& root, const std::filesystem::path& path,
                           const std::vector<std::string>& patterns);

}  // namespace ravirov
