/*
 * Compares paths component by component instead of as raw text, so doubled slashes, trailing
 * slashes and inner "." segments make no difference. A reader splits each path lazily, and
 * ordering, equality and prefix tests share one component comparison. The work is purely lexical:
 * ".." stays a component and links are not resolved.
 */
#include "ravirov_core/path_order.h"

#include <algorithm>
#include <optional>

namespace ravirov {
namespace {

using Kind = PathComponent::Kind;

// Yields the components of a path one by one without copying it.
class ComponentReader {
  public:
    explicit ComponentReader(std::string_view path) : rest_(path) {}

    // Only the start of a path can give a root or current component. "/a//./b/" yields root, a, b,
    // while "./a" yields current, a and therefore differs from "a".
    std::optional<PathComponent> next() {
        if (first_) {
            first_ = false;
            if (!rest_.empty() && rest_.front() == '/') {
                rest_.remove_prefix(1);
                return PathComponent{Kind::root, {}};
            }
            auto segment = take_segment();
            if (segment == ".") return PathComponent{Kind::current, {}};
            if (!segment.empty()) return classify(segment);
        }
        while (!rest_.empty()) {
            auto segment = take_segment();
            if (segment.empty() || segment == ".") continue;
            return classify(segment);
        }
        return std::nullopt;
    }

  private:
    std::string_view take_segment() {
        const auto slash = rest_.find('/');
        auto segment = rest_.substr(0, slash);
        rest_.remove_prefix(slash == std::string_view::npos ? rest_.size() : slash + 1);
        return segment;
    }

    static PathComponent classify(std::string_view segment) {
        if (segment == "..") return PathComponent{Kind::parent, {}};
        return PathComponent{Kind::name, segment};
    }

    std::string_view rest_;
    bool first_ = true;
};

// Different kinds are ordered by their declaration order in the enum, so reordering it changes how
// paths sort.
int compare_components(const PathComponent& left, const PathComponent& right) {
    if (left.kind != right.kind) return left.kind < right.kind ? -1 : 1;
    // char_traits<char> compares as unsigned bytes.
    const int order = left.name.compare(right.name);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

// The names are views into `path`, so its text must outlive the result.
std::vector<PathComponent> path_components(std::string_view path) {
    std::vector<PathComponent> components;
    ComponentReader reader(path);
    while (auto component = reader.next()) components.push_back(*component);
    return components;
}

// "a/b" sorts before "a.b" because "a" is a prefix of "a.b"; as raw text '.' would come before
// '/'.
int compare_paths(std::string_view left, std::string_view right) {
    ComponentReader left_components(left);
    ComponentReader right_components(right);
    for (;;) {
        auto a = left_components.next();
        auto b = right_components.next();
        // The path that ends first sorts first, which puts a folder ahead of its contents.
        if (!a || !b) return a ? 1 : (b ? -1 : 0);
        if (const int order = compare_components(*a, *b); order != 0) return order;
    }
}

bool path_equal(const std::filesystem::path& left, const std::filesystem::path& right) {
    return compare_paths(left.native(), right.native()) == 0;
}

bool contains_path(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& path) {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::filesystem::path& listed) { return path_equal(listed, path); });
}

// Whole components must match: "/tmp/ab" does not start with "/tmp/a". An empty prefix matches
// every path.
bool path_starts_with(std::string_view path, std::string_view prefix) {
    ComponentReader whole(path);
    ComponentReader lead(prefix);
    while (auto expected = lead.next()) {
        auto actual = whole.next();
        if (!actual || compare_components(*actual, *expected) != 0) return false;
    }
    return true;
}

void sort_unique_paths(std::vector<std::filesystem::path>& paths) {
    std::stable_sort(paths.begin(), paths.end(),
                     [](const std::filesystem::path& a, const std::filesystem::path& b) {
                         return path_less(a.native(), b.native());
                     });
    // unique drops only neighbours, so the sort must come first. Of "/a" and "/a/", the one listed
    // earlier survives.
    paths.erase(std::unique(paths.begin(), paths.end(), path_equal), paths.end());
}

}  // namespace ravirov
