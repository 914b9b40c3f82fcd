#include "ravirov_core/path_order.h"

#include <optional>

namespace ravirov {
namespace {

// Kinds in their sort order.
enum class ComponentKind { root, current, parent, name };

struct Component {
    ComponentKind kind;
    std::string_view name;
};

// Yields the components of a path one by one without copying it.
class ComponentReader {
  public:
    explicit ComponentReader(std::string_view path) : rest_(path) {}

    std::optional<Component> next() {
        if (first_) {
            first_ = false;
            if (!rest_.empty() && rest_.front() == '/') {
                rest_.remove_prefix(1);
                return Component{ComponentKind::root, {}};
            }
            auto segment = take_segment();
            if (segment == ".") return Component{ComponentKind::current, {}};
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

    static Component classify(std::string_view segment) {
        if (segment == "..") return Component{ComponentKind::parent, {}};
        return Component{ComponentKind::name, segment};
    }

    std::string_view rest_;
    bool first_ = true;
};

int compare_components(const Component& left, const Component& right) {
    if (left.kind != right.kind) return left.kind < right.kind ? -1 : 1;
    // char_traits<char> compares as unsigned bytes.
    const int order = left.name.compare(right.name);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

int compare_paths(std::string_view left, std::string_view right) {
    ComponentReader left_components(left);
    ComponentReader right_components(right);
    for (;;) {
        auto a = left_components.next();
        auto b = right_components.next();
        if (!a || !b) return a ? 1 : (b ? -1 : 0);
        if (const int order = compare_components(*a, *b); order != 0) return order;
    }
}

}  // namespace ravirov
