/*
 * Decides which paths a cleanup rule may walk or remove. A path is refused when one of its pieces
 * equals a listed word, whatever its case, and a candidate must also lie in one of the rule's
 * roots. Roots shared between users add a check of the owner and type of the entry directly below
 * the root. WalkGuard applies the word check in steps, once to the root and then to single names,
 * so a walk need not examine the full path again for each entry.
 */
#include "ravirov_core/path_safety.h"

#include <algorithm>
#include <array>

#include "ravirov_core/path_order.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"

namespace ravirov {
namespace {

// Entries are compared with whole lowered pieces, so they must be lower case themselves: "Windows"
// is refused, "windows-old" is not.
constexpr std::array<std::string_view, 8> kProtectedWords = {
    "winsxs",   "windows",   "desktop",       "system32",
    "pictures", "documents", "program files", "program files (x86)"};

// The large-file rules keep the user's own folders and refuse only the system ones.
constexpr std::array<std::string_view, 5> kSystemWords = {"winsxs", "windows", "system32", "program files",
                                                          "program files (x86)"};

bool is_refused_word(std::string_view lowered_piece, bool large_file_words) {
    auto equals = [&](std::string_view word) { return word == lowered_piece; };
    return large_file_words ? std::any_of(kSystemWords.begin(), kSystemWords.end(), equals)
                            : std::any_of(kProtectedWords.begin(), kProtectedWords.end(), equals);
}

std::string lowered_text_with_slashes(const std::filesystem::path& path) {
    std::string text = utf8_lossy(path.native());
    std::replace(text.begin(), text.end(), '\\', '/');
    return unicode_lower(text);
}

// Without a further slash, substr takes the rest of the text, so the last piece is tested before
// the loop ends.
bool has_refused_piece(std::string_view lowered, bool large_file_words) {
    for (;;) {
        const auto slash = lowered.find('/');
        if (is_refused_word(lowered.substr(0, slash), large_file_words)) return true;
        if (slash == std::string_view::npos) return false;
        lowered.remove_prefix(slash + 1);
    }
}

// Lowers only `piece`; `word` must already be lower case. Comparing in place avoids building a
// string for each name.
bool ascii_piece_equals_lowered(std::string_view piece, std::string_view word) {
    if (piece.size() != word.size()) return false;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        char c = piece[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The entry of one of the roots that the path lies in: /tmp/a for /tmp/a/b with the root /tmp.
std::optional<std::filesystem::path> root_entry_of(const std::filesystem::path& path,
                                                   const std::vector<std::filesystem::path>& roots) {
    for (const auto& root : roots) {
        // Stops at the first differing component. A path equal to the root leaves no entry and
        // gives no match, nor does one that only adds a trailing slash.
        const auto [root_end, entry] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
        if (root_end == root.end() && entry != path.end() && !entry->empty()) return root / *entry;
    }
    return std::nullopt;
}

// A path with no entry below a root, or whose entry can't be examined, is refused.
bool lies_in_own_shared_entry(const std::filesystem::path& path,
                              const std::vector<std::filesystem::path>& roots, std::uint32_t owner) {
    const auto entry = root_entry_of(path, roots);
    struct stat info {};
    return entry && ::lstat(entry->c_str(), &info) == 0 &&
           is_own_shared_entry(entry->filename().native(), info, owner);
}

bool piece_is_refused(std::string_view piece, bool large_file_words) {
    // Names beyond ASCII need full Unicode lowering, which the bytewise comparison below can't do.
    if (!is_ascii(piece)) return is_refused_word(unicode_lower(utf8_lossy(piece)), large_file_words);
    auto equals = [&](std::string_view word) { return ascii_piece_equals_lowered(piece, word); };
    return large_file_words ? std::any_of(kSystemWords.begin(), kSystemWords.end(), equals)
                            : std::any_of(kProtectedWords.begin(), kProtectedWords.end(), equals);
}

}  // namespace

bool is_protected(const std::filesystem::path& path) {
    return has_refused_piece(lowered_text_with_slashes(path), false);
}

// The order matters: the prefix is recognised only after backslashes have become slashes.
// `\\?\C:\Temp\` becomes "c:/temp", and "/" becomes empty text.
std::string normalize(const std::filesystem::path& path) {
    std::string text = lowered_text_with_slashes(path);
    if (text.rfind("//?/", 0) == 0) text.erase(0, 4);
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

bool is_safe_candidate(const std::filesystem::path& path, const std::vector<std::filesystem::path>& roots) {
    return is_safe_candidate_for_rule(RuleKind::temporary, path, roots);
}

bool is_safe_candidate_for_rule(RuleKind kind, const std::filesystem::path& path,
                                const std::vector<std::filesystem::path>& roots) {
    const std::string candidate = normalize(path);
    if (has_refused_piece(candidate, may_take_user_documents(kind))) return false;
    for (const auto& root : roots) {
        const std::string normalized_root = normalize(root);
        // Equality is tested apart because path_starts_with also accepts the root itself. A
        // refused root may still lie inside another one: with roots /a/b and /a, the path /a/b is
        // accepted through /a.
        const bool equal = compare_paths(candidate, normalized_root) == 0;
        if (equal && may_take_its_root(kind)) return true;
        if (equal) continue;
        if (path_starts_with(candidate, normalized_root)) return true;
    }
    return false;
}

// Owner 0 is refused outright, even for entries that belong to it. When `info` comes from lstat,
// links fail the type test, as do sockets and pipes.
bool is_own_shared_entry(std::string_view name, const struct stat& info, std::uint32_t owner) {
    constexpr std::uint32_t kSystem = 0;
    const bool file_or_folder = S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
    return owner != kSystem && info.st_uid == owner && file_or_folder && !name.starts_with('.') &&
           !name.starts_with("systemd-private-");
}

bool is_safe_candidate_for_rule(const CleanupRule& rule, const std::filesystem::path& path,
                                const std::vector<std::filesystem::path>& roots) {
    if (!is_safe_candidate_for_rule(rule.kind, path, roots)) return false;
    // Without a shared owner, the check by kind is final.
    return !rule.shared_roots_owner || lies_in_own_shared_entry(path, roots, *rule.shared_roots_owner);
}

// root_refused_ is computed from large_file_words_, so that member must be declared first.
// `generic` forces the full word list even for kinds that may take user documents.
WalkGuard::WalkGuard(RuleKind kind, const std::filesystem::path& canonical_root, bool generic,
                     std::optional<std::uint32_t> shared_owner)
    : large_file_words_(!generic && may_take_user_documents(kind)),
      root_refused_(has_refused_piece(normalize(canonical_root), large_file_words_)),
      shared_owner_(shared_owner) {}

// Meant for entries directly in the root; without a shared owner, all of them pass.
bool WalkGuard::allows_root_entry(std::string_view name, const struct stat& info) const {
    return !shared_owner_ || is_own_shared_entry(name, info, *shared_owner_);
}

// ".Trash-1000" counts as a trash folder, while ".Trash-" and ".Trash-old" do not, because the
// suffix must be a number.
bool is_trash_folder(std::string_view parent_folder, std::string_view name) {
    if (name == ".Trash") return true;
    if (name.starts_with(".Trash-")) {
        const auto user = name.substr(7);
        return !user.empty() && user.find_first_not_of("0123456789") == std::string_view::npos;
    }
    while (parent_folder.ends_with('/')) parent_folder.remove_suffix(1);
    // The plain name counts only in this place, so a folder called "Trash" elsewhere is treated as
    // ordinary.
    return name == "Trash" && parent_folder.ends_with("/.local/share");
}

// Looks at one name only, so a walk must ask for each folder on the way down. A refused root
// refuses every name below it.
bool WalkGuard::allows(std::string_view name) const {
    if (root_refused_) return false;
    // A backslash in a name separates pieces just as a slash does.
    for (;;) {
        const auto backslash = name.find('\\');
        if (piece_is_refused(name.substr(0, backslash), large_file_words_)) return false;
        if (backslash == std::string_view::npos) return true;
        name.remove_prefix(backslash + 1);
    }
}

}  // namespace ravirov
