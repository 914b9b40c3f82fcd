#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ravirov_core/rule_kind.h"

namespace ravirov {

// True when some component of the path (letter case ignored, '\' read as '/')
// is a folder no cleanup may touch: Desktop, Documents, Pictures, Windows,
// WinSxS, System32, Program Files, Program Files (x86).
bool is_protected(const std::filesystem::path& path);

// The path as comparable text: UTF-8 (invalid sequences replaced), '\' as '/',
// lower case, a leading "//?/" and every trailing '/' dropped ("/" gives "").
std::string normalize(const std::filesystem::path& path);

// True when the path lies strictly inside one of the roots and is not
// protected (letter case ignored).
bool is_safe_candidate(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots);

// The same check as a rule applies it: the large-file rules may take files from
// Desktop, Documents and Pictures, and the per-site browser rule may take a root itself.
bool is_safe_candidate_for_rule(RuleKind kind, const std::filesystem::path& path,
                                const std::vector<std::filesystem::path>& roots);

// True for a Trash folder a scan must never enter: ".Trash", ".Trash-UID" (any
// user's, as a volume holds them) and the home Trash, "Trash" in ".local/share".
// What lies there is how earlier removals are restored.
bool is_trash_folder(std::string_view parent_folder, std::string_view name);

// The safety check for the entries of one walk, where every entry lies inside
// an already accepted folder below the canonical root: only the entry's own
// name needs to be looked at, without allocating for plain names. Gives the
// same answer as is_safe_candidate(_for_rule) for such an entry.
class WalkGuard {
  public:
    // `generic` selects is_safe_candidate, otherwise the rule's own check.
    WalkGuard(RuleKind kind, const std::filesystem::path& canonical_root, bool generic);

    bool allows(std::string_view name) const;

  private:
    bool large_file_words_;
    bool root_refused_;
};

}  // namespace ravirov
