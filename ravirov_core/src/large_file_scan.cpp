/*
 * Walks the roots of a cleanup rule and keeps the largest regular files, up to a given count. Each
 * scan builds one walk object and runs it once; the base walk feeds it through the overrides of
 * admit() and regular_file(). One entry budget covers all roots together, and running out of it
 * ends the whole scan. The kept files stay unsorted during the walk and are ordered, largest
 * first, just before the report is returned.
 */
#include "ravirov_core/large_file_scan.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <string>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/path_order.h"
#include "ravirov_core/path_safety.h"
#include "ravirov_core/saturating.h"
#include "rule_file_walk.h"

namespace ravirov {
namespace {

// Both intervals count entries, not files kept.
constexpr std::uint64_t kProgressInterval = 512;
constexpr std::uint64_t kPauseInterval = 128;
constexpr long kPauseNanoseconds = 2000000;

// nanosleep writes the time still left back into `pause`, so a sleep interrupted by a signal
// resumes instead of starting over.
void pause_briefly() {
    timespec pause{0, kPauseNanoseconds};
    while (::nanosleep(&pause, &pause) != 0) {
    }
}

// True when `a` is weaker than `b`: smaller, or as large with a path that sorts later.
bool weaker(const ScannedFile& a, const ScannedFile& b) {
    if (a.size != b.size) return a.size < b.size;
    return compare_paths(a.path.native(), b.path.native()) > 0;
}

class LargeFileWalk final : public RuleFileWalk {
  public:
    LargeFileWalk(const CleanupRule& rule, std::uint64_t minimum_size, std::uint64_t keep_count,
                  std::uint32_t max_depth, std::uint64_t entry_budget, bool low_priority,
                  const LargeFileProgressCallback& progress)
        // A walk at low priority leaves the processors and the disk to others.
        : RuleFileWalk(report_.skipped, low_priority ? 0 : walk_readers()),
          rule_(rule),
          minimum_size_(minimum_size),
          keep_count_(keep_count),
          max_depth_(max_depth),
          budget_(entry_budget),
          low_priority_(low_priority),
          progress_(progress) {}

    // Moves the report out of the object, so it can be called only once per walk.
    ScanReport run() {
        // With nothing to keep or no budget, no root is touched; the empty report is marked
        // truncated because files may have been passed over.
        if (keep_count_ == 0 || budget_ == 0) {
            report_.truncated = true;
            return std::move(report_);
        }
        for (std::uint64_t index = 1; index <= rule_.roots.size(); ++index) {
            if (!walk_root(rule_.roots[index - 1], index)) break;
        }
        return sort_large_file_report(std::move(report_));
    }

  private:
    void report_progress(const std::filesystem::path& root, std::uint64_t index) {
        if (progress_) progress_(LargeFileScanProgress{root, index, rule_.roots.size(), entries_});
    }

    // False when the entry budget ended the walk.
    bool walk_root(const std::filesystem::path& root, std::uint64_t index) {
        report_progress(root, index);
        const auto canonical = canonical_path(root);
        // The check uses the resolved path, so a root that is a link is judged by the folder it
        // leads to. A refused or unresolvable root counts as skipped, and the scan goes on with
        // the next one.
        if (!canonical || (!may_take_user_documents(rule_.kind) && is_protected(*canonical))) {
            ++report_.skipped;
            return true;
        }
        if (!walked_.first_time(*canonical)) return true;
        // Points at a local of this call, so admit() may use it only while this root is being
        // walked.
        root_ = &*canonical;
        index_ = index;
        if (!walk_rule_root(canonical->native(), WalkGuard(rule_.kind, *canonical, false), max_depth_)) {
            return false;
        }
        report_progress(*canonical, index);
        return true;
    }

    // False when this entry is one past the budget.
    bool admit() override {
        // The count is not reset between roots. With a budget of 1000, entry 1001 sets truncated
        // and ends the walk.
        entries_ = saturating_add(entries_, 1);
        if (low_priority_ && entries_ % kPauseInterval == 0) pause_briefly();
        // The first entry of the scan reports at once; after that, reports come at 512, 1024 and
        // so on.
        if (entries_ == 1 || entries_ % kProgressInterval == 0) report_progress(*root_, index_);
        if (entries_ <= budget_) return true;
        report_.truncated = true;
        return false;
    }

    void regular_file(const std::string& path, std::string_view, const struct stat& info) override {
        if (static_cast<std::uint64_t>(info.st_size) < minimum_size_) return;
        keep(ScannedFile{path, static_cast<std::uint64_t>(info.st_size), ScannedKind::file});
    }

    // Keeps the total in step with the list. With room for two files, holding 900 and 500 bytes, a
    // file of 700 replaces the 500 and the total goes from 1400 to 1600.
    void keep(ScannedFile file) {
        auto& files = report_.files;
        if (files.size() < keep_count_) {
            report_.total_bytes = saturating_add(report_.total_bytes, file.size);
            files.push_back(std::move(file));
            return;
        }
        // Set even when the new file is then turned away, since either way one file is left out of
        // the report.
        report_.truncated = true;
        const auto weakest = std::min_element(files.begin(), files.end(), weaker);
        // Of two files of equal size, the one whose path sorts earlier stays, so the outcome
        // doesn't depend on the order of the walk.
        if (!weaker(*weakest, file)) return;
        // A total that once saturated can be lower than the true sum, so the subtraction is
        // guarded against wrapping below zero.
        report_.total_bytes = saturating_add(
            report_.total_bytes > weakest->size ? report_.total_bytes - weakest->size : 0, file.size);
        *weakest = std::move(file);
    }

    const CleanupRule& rule_;
    const std::uint64_t minimum_size_;
    const std::uint64_t keep_count_;
    const std::uint32_t max_depth_;
    const std::uint64_t budget_;
    const bool low_priority_;
    // Held by reference, like the rule; both must outlive the walk.
    const LargeFileProgressCallback& progress_;
    ScanReport report_;
    std::uint64_t entries_ = 0;
    WalkedRoots walked_;
    const std::filesystem::path* root_ = nullptr;
    std::uint64_t index_ = 0;
};

}  // namespace

ScanReport scan_large_files(const CleanupRule& rule, std::uint64_t minimum_size, std::uint64_t keep_count,
                            std::uint32_t max_depth, std::uint64_t entry_budget) {
    return scan_large_files_with_progress_options(rule, minimum_size, keep_count, max_depth, entry_budget,
                                                  false, {});
}

ScanReport scan_large_files_with_progress_options(const CleanupRule& rule, std::uint64_t minimum_size,
                                                  std::uint64_t keep_count, std::uint32_t max_depth,
                                                  std::uint64_t entry_budget, bool low_priority,
                                                  const LargeFileProgressCallback& progress) {
    return LargeFileWalk(rule, minimum_size, keep_count, max_depth, entry_budget, low_priority, progress)
        .run();
}

ScanReport sort_large_file_report(ScanReport report) {
    std::stable_sort(report.files.begin(), report.files.end(),
                     [](const ScannedFile& a, const ScannedFile& b) {
                         if (a.size != b.size) return a.size > b.size;
                         return path_less(a.path.native(), b.path.native());
                     });
    return report;
}

// Returns true only when the limit cut the list; files dropped for being below the minimum size
// don't count. Files of equal size keep their incoming order, which decides which of them survive
// the cut.
bool keep_largest_files(std::vector<ScannedFile>& files, std::uint64_t limit) {
    std::erase_if(files, [](const ScannedFile& file) { return file.size < kLargeFileMinimumSize; });
    std::stable_sort(files.begin(), files.end(),
                     [](const ScannedFile& a, const ScannedFile& b) { return a.size > b.size; });
    if (files.size() <= limit) return false;
    files.resize(limit);
    return true;
}

}  // namespace ravirov
