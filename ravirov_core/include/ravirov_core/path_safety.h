#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ravirov_core/cleanup_rule.h"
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

// Whether an entry directly inside a folder every user and the system share
// (Linux's /tmp) is `owner`'s own temporary file or folder. Such a folder also
// holds other users' files, the system's (root owns them, so root is never an
// owner here), running programs' sockets, pipes and devices, session locks and
// sockets under hidden names (the X server's, ICE's) and services' private
// systemd-private-* folders: none of those is the user's to remove.
bool is_own_shared_entry(std::string_view name, const struct stat& info, std::uint32_t owner);

// is_safe_candidate_for_rule for the rule's kind; for a rule whose roots are
// shared, the path must also lie inside a root entry is_own_shared_entry admits
// as the entry is on disk now.
bool is_safe_candidate_for_rule(const CleanupRule& rule, const std::filesystem::path& path,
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
    // `generic` selects is_safe_candidate, otherwise the rule's own check;
    // `shared_owner` is the owner of a shared root's entries (see is_own_shared_entry).
    WalkGuard(RuleKind kind, const std::filesystem::path& canonical_root, bool generic,
              std::optional<std::uint32_t> shared_owner = std::nullopt);

    bool allows(std::string_view name) const;

    // The further check of an entry directly in the root, from its own metadata.
    bool allows_root_entry(std::string_view name, const struct stat& info) const;

  private:
    bool large_file_words_;
    bool root_refused_;
    std::optional<std::uint32_t> shared_owner_;
};

}  // namespace ravirov
