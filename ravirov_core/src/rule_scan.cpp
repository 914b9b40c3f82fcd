/*
 * Finds what a cleanup rule selects and adds up its size. scan_rule_aggregated() picks one of two
 * walks: PlainWalk reports matching files at any allowed depth, AggregatedWalk reports only the
 * direct entries of each root, with folders measured as a whole. Both resolve each root to its
 * canonical path, ask WalkedRoots whether it is new, and check entries against a WalkGuard. Both
 * stop when the report is full and mark it truncated. A walk object serves one run, because run()
 * moves its report out.
 */
#include "ravirov_core/rule_scan.h"

#include <sys/stat.h>

#include <string>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/rule_patterns.h"
#include "ravirov_core/saturating.h"
#include "rule_file_walk.h"

namespace ravirov {
namespace {

// The total saturates, so huge sizes cannot wrap it round to a small number.
void add_hit(ScanReport& report, std::string_view path, std::uint64_t size, ScannedKind kind) {
    report.files.push_back(ScannedFile{std::filesystem::path(path), size, kind});
    report.total_bytes = saturating_add(report.total_bytes, size);
}

// The lower-cased folders between the root and `folder`, for patterns that look at them.
std::vector<std::string> lower_folders_below(std::string_view root, std::string_view folder) {
    std::vector<std::string> folders;
    // A folder no longer than the root is the root itself and has nothing between. The root is cut
    // off by length alone, so `folder` must begin with it: "/a/b" and "/a/b/Logs/Old" give "logs"
    // and "old".
    if (folder.size() <= root.size()) return folders;
    auto relative = folder.substr(root.size());
    while (!relative.empty()) {
        // Leading slashes are dropped one at a time, so a doubled slash makes no empty folder
        // name, and a root of "/" works although its slash is already cut off.
        if (relative.front() == '/') {
            relative.remove_prefix(1);
            continue;
        }
        const auto slash = relative.find('/');
        folders.push_back(lower_path_text(relative.substr(0, slash)));
        relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash);
    }
    return folders;
}

class PlainWalk final : public RuleFileWalk {
  public:
    // The base is built before report_, so it may only keep the reference to report_.skipped and
    // must not read or write it in its constructor.
    PlainWalk(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth)
        : RuleFileWalk(report_.skipped, 0),
          rule_(rule),
          patterns_(rule.patterns),
          limit_(limit),
          max_depth_(max_depth) {}

    ScanReport run() {
        // A limit of zero is answered as truncated without touching the disk.
        if (limit_ == 0) {
            report_.truncated = true;
            return std::move(report_);
        }
        for (const auto& root : rule_.roots) {
            if (!walk_root(root)) break;
        }
        return std::move(report_);
    }

  private:
    // False when the limit ended the scan.
    bool walk_root(const std::filesystem::path& root) {
        const auto canonical = canonical_path(root);
        // Rule kinds that may take user documents are let past the protected check; for the others
        // a protected root counts as skipped. Returning true lets the scan go on with the next
        // root.
        if (!canonical || (!may_take_user_documents(rule_.kind) && is_protected(*canonical))) {
            ++report_.skipped;
            return true;
        }
        // Asked with the canonical path, so a root and a link to it count as the same one and its
        // files are not added twice.
        if (!walked_.first_time(*canonical)) return true;
        // root_ must be set before the walk, since folder_opened() cuts it off each folder. The
        // guard is a temporary that lives until the call returns, so the pointer kept by the base
        // is good only during the walk.
        root_ = canonical->native();
        return walk_rule_root(root_, WalkGuard(rule_.kind, *canonical, false, rule_.shared_roots_owner),
                              max_depth_);
    }

    // Prepares the folder list once per opened folder instead of once per file; selected() then
    // reads it for the files there.
    void folder_opened(const std::string& folder, std::size_t) override {
        if (patterns_.uses_folders()) lower_folders_ = lower_folders_below(root_, folder);
    }

    // The report is marked only when the walk asks again after the limit is reached. With a limit
    // of 2, the next question after the second hit ends the scan, whether or not the coming entry
    // would have matched.
    bool admit() override {
        if (report_.files.size() < limit_) return true;
        report_.truncated = true;
        return false;
    }

    void regular_file(const std::string& path, std::string_view name, const struct stat& info) override {
        if (selected(name))
            add_hit(report_, path, static_cast<std::uint64_t>(info.st_size), ScannedKind::file);
    }

    bool selected(std::string_view name) {
        if (patterns_.matches_everything()) return true;
        lower_path_text_into(name, lower_name_);
        return patterns_.matches(lower_name_, lower_folders_);
    }

    ScanReport report_;
    const CleanupRule& rule_;
    const RulePatterns patterns_;
    const std::uint64_t limit_;
    const std::uint32_t max_depth_;
    WalkedRoots walked_;
    std::string root_;
    std::string lower_name_;
    std::vector<std::string> lower_folders_;
};

// Each entry of a root on its own: files as they are, folders as one item
// with the size of everything below them.
class AggregatedWalk final : public WalkVisitor {
  public:
    AggregatedWalk(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth,
                   std::uint64_t budget)
        : rule_(rule), patterns_(rule.patterns), limit_(limit) {
        // The budget and the depth apply to each top-level folder alone.
        measurement_.max_depth = max_depth;
        measurement_.entry_budget = budget;
        measurement_.traversal = WalkTraversal::breadth_first;
        measurement_.readers = walk_readers();
    }

    ScanReport run() {
        // A zero budget could measure no folder, so it ends the run like a zero limit.
        if (limit_ == 0 || measurement_.entry_budget == 0) {
            report_.truncated = true;
            return std::move(report_);
        }
        for (const auto& root : rule_.roots) {
            if (!walk_root(root)) break;
        }
        return std::move(report_);
    }

  private:
    bool admit() override {
        if (report_.files.size() < limit_) return true;
        report_.truncated = true;
        return false;
    }

    void unreadable(const WalkFailure&) override { ++report_.skipped; }

    bool walk_root(const std::filesystem::path& root) {
        const auto canonical = canonical_path(root);
        // Unlike in PlainWalk, a protected root is refused here for every rule kind.
        if (!canonical || is_protected(*canonical)) {
            ++report_.skipped;
            return true;
        }
        if (!walked_.first_time(*canonical)) return true;
        const WalkGuard guard(rule_.kind, *canonical, true, rule_.shared_roots_owner);
        guard_ = &guard;
        Walk listing;
        // The listing never goes below the root; add_folder() measures each folder in a walk of
        // its own.
        listing.max_depth = 0;
        listing.order = WalkOrder::by_name;
        return walk_tree(listing, posix::open_folder(canonical->c_str()), canonical->native(), *this) ==
               WalkEnd::finished;
    }

    WalkStep entry(WalkEntry& entry) override {
        const struct stat* info = entry.type() == DT_LNK ? nullptr : entry.status();
        const std::string* path = info == nullptr ? nullptr : entry.path();
        // The path test comes first because a null path also stands for a null info, which the
        // tests after it read.
        if (path == nullptr || S_ISLNK(info->st_mode) || !guard_->allows(entry.name()) ||
            !guard_->allows_root_entry(entry.name(), *info)) {
            ++report_.skipped;
        } else if (S_ISREG(info->st_mode)) {
            // The folder list is empty because these files lie directly in the root. Patterns are
            // asked for files only; a folder that passes the guard is measured whatever its name.
            if (patterns_.matches_everything() || patterns_.matches(lower_path_text(entry.name()), {})) {
                add_hit(report_, *path, static_cast<std::uint64_t>(info->st_size), ScannedKind::file);
            }
        } else if (S_ISDIR(info->st_mode) && !is_trash_folder(entry.folder_path(), entry.name())) {
            add_folder(entry, *path);
        } else {
            // Counts Trash folders and special files such as sockets; PlainWalk passes over
            // special files without counting them.
            ++report_.skipped;
        }
        return WalkStep::next;
    }

    void add_folder(const WalkEntry& entry, const std::string& path) {
        // The folder is opened by name relative to the folder being listed, not by resolving its
        // full path again.
        const auto measure =
            measure_tree(measurement_, posix::open_folder_at(entry.folder_fd(), entry.c_name()), path);
        report_.skipped = saturating_add(report_.skipped, measure.unreadable);
        // A partial size is not reported. If the budget runs out after two unreadable places,
        // skipped grows by 3 and no hit is added; with unreadable places alone, the folder is
        // still reported with the bytes that were measured.
        if (measure.too_deep || measure.budget_spent) {
            report_.skipped = saturating_add(report_.skipped, 1);
            report_.truncated = true;
        } else {
            add_hit(report_, path, measure.bytes, ScannedKind::directory);
        }
    }

    const CleanupRule& rule_;
    const RulePatterns patterns_;
    const std::uint64_t limit_;
    Walk measurement_;
    WalkedRoots walked_;
    const WalkGuard* guard_ = nullptr;
    ScanReport report_;
};

}  // namespace

ScanReport scan_rule(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth) {
    return PlainWalk(rule, limit, max_depth).run();
}

ScanReport scan_rule_aggregated(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth,
                                std::uint64_t entry_budget) {
    // Without aggregation the entry budget is ignored, even when it is zero.
    if (!rule.aggregate) return scan_rule(rule, limit, max_depth);
    return AggregatedWalk(rule, limit, max_depth, entry_budget).run();
}

}  // namespace ravirov
