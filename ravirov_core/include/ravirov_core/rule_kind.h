#pragma once

namespace ravirov {

// What a cleanup rule cleans. The rule catalog gives every rule its kind, and
// the facts below hang on the kind, never on a rule's id.
enum class RuleKind {
    temporary,          // temporary files of the user and of other programs
    cache,              // caches the applications rebuild
    log,                // application and system logs
    browser,            // data a browser keeps in its profiles
    browser_site,       // one site's data in one browser profile
    duplicates,         // copies of the same content
    large_files,        // the largest files on the user's and the connected disks
    terminal_profiles,  // caches in other users' profiles
};

// The large-file search may take files from Desktop, Documents and Pictures;
// every other kind leaves those folders alone.
inline bool may_take_user_documents(RuleKind kind) { return kind == RuleKind::large_files; }

// A running browser rewrites its files: browser data is cleaned only while none runs.
inline bool needs_browsers_closed(RuleKind kind) { return kind == RuleKind::browser; }

// One site's data may be a whole root (the site's own folder), not only what lies inside one.
inline bool may_take_its_root(RuleKind kind) { return kind == RuleKind::browser_site; }

}  // namespace ravirov
