/*
 * Turns a rule's text patterns into a list of typed tests and runs them on lower-cased names. The
 * constructor lowers each pattern once, and matches() compares byte for byte, so callers must pass
 * names and folders lowered by lower_path_text() or lower_path_text_into(). The patterns are
 * alternatives: one hit is enough. matches_rule_patterns() does the whole job for a single path,
 * from compiling the patterns to splitting the path below its root.
 */
#include "ravirov_core/rule_patterns.h"

#include <algorithm>
#include <optional>

#include "ravirov_core/path_order.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace ravirov {
namespace {

constexpr std::string_view kEverything = "**/*";

bool starts_with(std::string_view text, std::string_view prefix) {
    // substr() stops at the end of the text, so a text shorter than the prefix compares unequal
    // instead of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
    // The size test has to come first: the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool has_wildcard_or_separator(std::string_view text) {
    return text.find_first_of("*/?\\") != std::string_view::npos;
}

}  // namespace

std::string lower_path_text(std::string_view bytes) {
    if (is_ascii(bytes)) return ascii_lower(bytes);
    return unicode_lower(utf8_lossy(bytes));
}

// Gives the same text as lower_path_text(), but ASCII input is lowered inside `out`, so a caller
// that passes the same string again reuses its storage.
void lower_path_text_into(std::string_view bytes, std::string& out) {
    if (!is_ascii(bytes)) {
        out = unicode_lower(utf8_lossy(bytes));
        return;
    }
    out.assign(bytes);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

RulePatterns::RulePatterns(const std::vector<std::string>& patterns) {
    everything_ =
        patterns.empty() || std::find(patterns.begin(), patterns.end(), kEverything) != patterns.end();
    if (everything_) return;
    for (const auto& raw : patterns) {
        // The prefix is lowered along with the rest, so "Name:Foo" is read as "name:foo".
        const std::string lowered = unicode_lower(raw);
        const std::string_view text = lowered;
        std::optional<Pattern> pattern;
        if (starts_with(text, "name:")) {
            pattern = Pattern{Form::name, std::string(text.substr(5))};
        } else if (starts_with(text, "name-prefix:")) {
            pattern = Pattern{Form::name_prefix, std::string(text.substr(12))};
        } else if (starts_with(text, "name-suffix:")) {
            pattern = Pattern{Form::name_suffix, std::string(text.substr(12))};
        } else if (starts_with(text, "component:")) {
            pattern = Pattern{Form::component, std::string(text.substr(10))};
        } else if (starts_with(text, "**/") && text.size() >= 6 && ends_with(text, "/**")) {
            const auto folder = text.substr(3, text.size() - 6);
            if (!folder.empty() && !has_wildcard_or_separator(folder)) {
                pattern = Pattern{Form::component, std::string(folder)};
            }
        } else if (starts_with(text, kEverything) && text.size() > kEverything.size()) {
            const auto suffix = text.substr(kEverything.size());
            if (!has_wildcard_or_separator(suffix)) pattern = Pattern{Form::name_suffix, std::string(suffix)};
        }
        // A pattern of no known form never matches, so it is not kept; the
        // first match decides and a never-matching pattern cannot.
        if (!pattern) continue;
        // Tells callers whether the folder list matters, so that PlainWalk can avoid building it
        // for patterns that look at names only.
        uses_folders_ = uses_folders_ || pattern->form == Form::component;
        patterns_.push_back(std::move(*pattern));
    }
}

bool RulePatterns::matches(std::string_view lower_name, const std::vector<std::string>& lower_folders) const {
    return matches(lower_name, lower_folders, true);
}

bool RulePatterns::matches(std::string_view lower_name, const std::vector<std::string>& lower_components,
                           bool name_is_component) const {
    if (everything_) return true;
    for (const auto& pattern : patterns_) {
        switch (pattern.form) {
            case Form::name:
                if (lower_name == pattern.text) return true;
                break;
            case Form::name_prefix:
                if (starts_with(lower_name, pattern.text)) return true;
                break;
            case Form::name_suffix:
                if (ends_with(lower_name, pattern.text)) return true;
                break;
            case Form::component:
                // The flag is false when a path has no final name and lower_name is empty. Without
                // it, a bare "component:" would match that empty name.
                if ((name_is_component && lower_name == pattern.text) ||
                    std::find(lower_components.begin(), lower_components.end(), pattern.text) !=
                        lower_components.end()) {
                    return true;
                }
                break;
        }
    }
    return false;
}

bool matches_rule_patterns(const std::filesystem::path& root, const std::filesystem::path& path,
                           const std::vector<std::string>& patterns) {
    const RulePatterns compiled(patterns);
    if (compiled.matches_everything()) return true;

    auto components = path_components(path.native());
    if (path_starts_with(path.native(), root.native())) {
        // The count includes the leading "/" component: root "/a/b" has three, so "/a/b/c/d.txt"
        // keeps "c" and "d.txt". A path outside the root keeps all its components.
        components.erase(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(
                                                                      path_components(root.native()).size()));
    }
    std::string name;
    const bool has_name = !components.empty() && components.back().kind == PathComponent::Kind::name;
    if (has_name) {
        name = lower_path_text(components.back().name);
        // The name is taken off the list because matches() gets it separately; has_name lets
        // component patterns still see it.
        components.pop_back();
    }
    std::vector<std::string> texts;
    for (const auto& component : components) {
        switch (component.kind) {
            case PathComponent::Kind::root:
                texts.emplace_back("/");
                break;
            case PathComponent::Kind::current:
                texts.emplace_back(".");
                break;
            case PathComponent::Kind::parent:
                texts.emplace_back("..");
                break;
            case PathComponent::Kind::name:
                texts.push_back(lower_path_text(component.name));
                break;
        }
    }
    return compiled.matches(name, texts, has_name);
}

}  // namespace ravirov
