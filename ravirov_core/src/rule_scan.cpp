#include "ravirov_core/rule_scan.h"

#include <sys/stat.h>

#include <deque>
#include <string>

#include "folder_listing.h"
#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/rule_patterns.h"
#include "ravirov_core/saturating.h"
#include "tree_walker.h"
#include "walk_entry.h"

namespace ravirov {
namespace {

void add_hit(ScanReport& report, std::string_view path, std::uint64_t size, ScannedKind kind) {
    report.files.push_back(ScannedFile{std::filesystem::path(path), size, kind});
    report.total_bytes = saturating_add(report.total_bytes, size);
}

// The lower-cased folders between the root and `folder`, for patterns that look at them.
std::vector<std::string> lower_folders_below(std::string_view root, std::string_view folder) {
    std::vector<std::string> folders;
    if (folder.size() <= root.size()) return folders;
    auto relative = folder.substr(root.size());
    while (!relative.empty()) {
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

class PlainWalk {
  public:
    PlainWalk(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth)
        : rule_(rule), patterns_(rule.patterns), limit_(limit), walker_(max_depth) {}

    ScanReport run() {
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
    friend class ravirov::TreeWalker;

    // False when the limit ended the scan.
    bool walk_root(const std::filesystem::path& root) {
        const auto canonical = canonical_path(root);
        if (!canonical || (!may_take_user_documents(rule_.kind) && is_protected(*canonical))) {
            ++report_.skipped;
            return true;
        }
        root_ = canonical->native();
        const WalkGuard guard(rule_.kind, *canonical, false, rule_.shared_roots_owner);
        return walker_.walk(root_, guard, report_.skipped, *this);
    }

    void folder_opened(std::string_view folder) {
        if (patterns_.uses_folders()) lower_folders_ = lower_folders_below(root_, folder);
    }

    bool admit_entry() {
        if (report_.files.size() < limit_) return true;
        report_.truncated = true;
        return false;
    }

    void regular_file(const std::string& path, std::string_view name, const struct stat& info) {
        if (selected(name))
            add_hit(report_, path, static_cast<std::uint64_t>(info.st_size), ScannedKind::file);
    }

    bool selected(std::string_view name) {
        if (patterns_.matches_everything()) return true;
        lower_path_text_into(name, lower_name_);
        return patterns_.matches(lower_name_, lower_folders_);
    }

    const CleanupRule& rule_;
    const RulePatterns patterns_;
    const std::uint64_t limit_;
    ScanReport report_;
    std::string root_;
    TreeWalker walker_;
    std::string lower_name_;
    std::vector<std::string> lower_folders_;
};

struct Measurement {
    std::uint64_t size = 0;
    std::uint64_t inner_skipped = 0;
    bool abandoned = false;
};

unsigned char entry_type(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    if (S_ISLNK(mode)) return DT_LNK;
    return DT_UNKNOWN;
}

// Sums the regular files below one top-level folder, breadth-first, listings
// in the order the file system gives them. The budget and the depth apply to
// this folder alone.
class FolderMeasurement {
  public:
    FolderMeasurement(std::uint32_t max_depth, std::uint64_t entry_budget)
        : max_depth_(max_depth), budget_(entry_budget) {}

    Measurement run(const std::string& top) {
        queue_.emplace_back(top, 0);
        while (!queue_.empty() && !result_.abandoned) {
            const auto [path, depth] = std::move(queue_.front());
            queue_.pop_front();
            measure_listing(path, depth);
        }
        return result_;
    }

  private:
    void measure_listing(const std::string& path, std::uint32_t depth) {
        const posix::FolderHandle open = posix::open_folder(path.c_str());
        if (!open) {
            ++result_.inner_skipped;
            return;
        }
        for (bool failed = false; !result_.abandoned;) {
            dirent* entry = next_entry(open.get(), failed);
            if (entry == nullptr && !failed) return;
            if (++entries_ > budget_) {
                result_.abandoned = true;
            } else if (entry == nullptr) {
                ++result_.inner_skipped;
                return;
            } else {
                measure_entry(::dirfd(open.get()), *entry, path, depth);
            }
        }
    }

    // Folders and links are told apart by the listing; files need their size.
    void measure_entry(int folder_fd, const dirent& entry, const std::string& path, std::uint32_t depth) {
        unsigned char type = entry.d_type;
        struct stat info {};
        if (type == DT_REG || type == DT_UNKNOWN) {
            if (::fstatat(folder_fd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                ++result_.inner_skipped;
                return;
            }
            type = entry_type(info.st_mode);
        }
        if (type == DT_DIR) {
            if (depth >= max_depth_) {
                result_.abandoned = true;
                return;
            }
            join_entry_path(child_, path, entry.d_name);
            queue_.emplace_back(child_, depth + 1);
        } else if (type == DT_REG) {
            result_.size = saturating_add(result_.size, static_cast<std::uint64_t>(info.st_size));
        } else if (type == DT_LNK) {
            ++result_.inner_skipped;
        }
    }

    const std::uint32_t max_depth_;
    const std::uint64_t budget_;
    std::uint64_t entries_ = 0;
    Measurement result_;
    std::deque<std::pair<std::string, std::uint32_t>> queue_;
    std::string child_;
};

class AggregatedWalk {
  public:
    AggregatedWalk(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth,
                   std::uint64_t budget)
        : rule_(rule), patterns_(rule.patterns), limit_(limit), max_depth_(max_depth), budget_(budget) {}

    ScanReport run() {
        if (limit_ == 0 || budget_ == 0) {
            report_.truncated = true;
            return std::move(report_);
        }
        for (const auto& root : rule_.roots) {
            if (!walk_root(root)) break;
        }
        return std::move(report_);
    }

  private:
    bool limit_reached() {
        if (report_.files.size() < limit_) return false;
        report_.truncated = true;
        return true;
    }

    bool walk_root(const std::filesystem::path& root) {
        const auto canonical = canonical_path(root);
        if (!canonical || is_protected(*canonical)) {
            ++report_.skipped;
            return true;
        }
        const posix::FolderHandle open = posix::open_folder(canonical->c_str());
        if (!open) {
            ++report_.skipped;
            return true;
        }
        listing_.read(open.get());
        listing_.sort_by_name();
        const WalkGuard guard(rule_.kind, *canonical, true, rule_.shared_roots_owner);
        for (const auto& entry : listing_.entries()) {
            if (limit_reached()) return false;
            examine(::dirfd(open.get()), entry, canonical->native(), guard);
        }
        for (std::uint64_t i = 0; i < listing_.failed(); ++i) {
            if (limit_reached()) return false;
            ++report_.skipped;
        }
        return true;
    }

    void examine(int root_fd, const FolderListing::Entry& entry, const std::string& root,
                 const WalkGuard& guard) {
        struct stat info {};
        const auto name = listing_.name(entry);
        if (!read_own_metadata(root_fd, listing_, entry, info) || S_ISLNK(info.st_mode) ||
            !join_entry_path(entry_path_, root, name) || !guard.allows(name) ||
            !guard.allows_root_entry(name, info)) {
            ++report_.skipped;
            return;
        }
        if (S_ISREG(info.st_mode)) {
            if (patterns_.matches_everything() || patterns_.matches(lower_path_text(name), {})) {
                add_hit(report_, entry_path_, static_cast<std::uint64_t>(info.st_size), ScannedKind::file);
            }
        } else if (S_ISDIR(info.st_mode)) {
            const auto measurement = FolderMeasurement(max_depth_, budget_).run(entry_path_);
            report_.skipped = saturating_add(report_.skipped, measurement.inner_skipped);
            if (measurement.abandoned) {
                report_.skipped = saturating_add(report_.skipped, 1);
                report_.truncated = true;
            } else {
                add_hit(report_, entry_path_, measurement.size, ScannedKind::directory);
            }
        } else {
            ++report_.skipped;
        }
    }

    const CleanupRule& rule_;
    const RulePatterns patterns_;
    const std::uint64_t limit_;
    const std::uint32_t max_depth_;
    const std::uint64_t budget_;
    ScanReport report_;
    FolderListing listing_;
    std::string entry_path_;
};

}  // namespace

ScanReport scan_rule(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth) {
    return PlainWalk(rule, limit, max_depth).run();
}

ScanReport scan_rule_aggregated(const CleanupRule& rule, std::uint64_t limit, std::uint32_t max_depth,
                                std::uint64_t entry_budget) {
    if (!rule.aggregate) return scan_rule(rule, limit, max_depth);
    return AggregatedWalk(rule, limit, max_depth, entry_budget).run();
}

}  // namespace ravirov
