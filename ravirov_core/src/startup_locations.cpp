/*
 * Lists the regular files that lie directly in the startup locations and tells from each name
 * whether the entry is enabled. One LocationCollection per location appends to a shared vector, so
 * the limit holds for all locations together. The sort key travels with each entry until the end,
 * when the entries are moved out without it.
 */
#include "ravirov_core/startup_locations.h"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>

#include "ravirov_core/canonical_path.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/walk.h"

namespace ravirov {
namespace {

struct Collected {
    StartupEntry entry;
    std::string sort_key;  // the lower-cased name
};

// Adds the regular files of one location.
class LocationCollection final : public WalkVisitor {
  public:
    LocationCollection(const StartupLocation& location, std::uint64_t limit,
                       std::vector<Collected>& collected)
        : location_(location), limit_(limit), collected_(collected) {}

    // False when the limit was met before an entry.
    bool run() {
        directory_ = canonical_path(location_.directory);
        // A location that cannot be resolved adds nothing and does not count as a scan cut short.
        if (!directory_) return true;
        Walk listing;
        listing.max_depth = 0;
        return walk_tree(listing, posix::open_folder(directory_->c_str()), directory_->native(), *this) !=
               WalkEnd::stopped;
    }

  private:
    // Counts what earlier locations added too: with a limit of 5 and three files from the first,
    // the second can add two.
    bool admit() override { return collected_.size() < limit_; }

    WalkStep entry(WalkEntry& entry) override {
        const struct stat* info = entry.status();
        if (info == nullptr || !S_ISREG(info->st_mode)) return WalkStep::next;
        Collected item;
        item.entry.name = utf8_lossy(entry.name());
        item.entry.source = location_.source;
        item.entry.path = *directory_ / entry.name();
        item.sort_key = unicode_lower(item.entry.name);
        // Takes the sort key because it is already lower-cased, so "Agent.Disabled" is recognised
        // as well.
        item.entry.enabled = startup_name_enabled(item.sort_key);
        collected_.push_back(std::move(item));
        return WalkStep::next;
    }

    const StartupLocation& location_;
    const std::uint64_t limit_;
    std::vector<Collected>& collected_;
    std::optional<std::filesystem::path> directory_;
};

}  // namespace

// Expects a lower-cased name and looks only at its end: "agent.disabled" is off,
// "agent.disabled.plist" is on.
bool startup_name_enabled(const std::string& lower_name) {
    const std::string_view name(lower_name);
    return !name.ends_with(".disabled") && !name.ends_with(".kalvor-disabled");
}

std::vector<StartupEntry> scan_startup_locations(const std::vector<StartupLocation>& locations,
                                                 std::uint64_t limit) {
    std::vector<Collected> collected;
    bool complete = true;
    for (const auto& location : locations) {
        if (!LocationCollection(location, limit, collected).run()) {
            complete = false;
            break;
        }
    }
    // A scan that met the limit stays in the order found. In a complete one, the stable sort keeps
    // names that differ only in case in the order they were collected.
    if (complete) {
        std::stable_sort(collected.begin(), collected.end(),
                         [](const Collected& a, const Collected& b) { return a.sort_key < b.sort_key; });
    }
    std::vector<StartupEntry> entries;
    entries.reserve(collected.size());
    for (auto& item : collected) entries.push_back(std::move(item.entry));
    return entries;
}

}  // namespace ravirov
