#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "applications/property_list_bounds.h"

// A binary list is a table of objects that refer to each other by number.
// libplist reads the root and, one call deeper each time, every object an
// array, a set or a dictionary (keys and values alike) refers to, a shared one
// again at every reference, so the list nests as deep as the longest chain of
// references and unfolds into as many values as there are paths. Both are
// measured here over the references alone, each object once.
namespace bridge {
namespace {

// The references one container holds: `count` numbers of the list's reference
// width from `first` on.
struct References {
    std::size_t first = 0;
    std::uint64_t count = 0;
};

class ObjectTable {
  public:
    // Nothing for a trailer libplist refuses, or one with a table of more
    // objects than any list within `most_values` could refer to.
    static std::optional<ObjectTable> read(std::string_view bytes, std::size_t most_values) {
        if (bytes.size() < kBinaryPlistHeaderBytes + kBinaryPlistTrailerBytes) return std::nullopt;
        ObjectTable table(bytes);
        const auto trailer = bytes.size() - kBinaryPlistTrailerBytes;
        table.offset_width_ = static_cast<unsigned char>(bytes[trailer + 6]);
        table.reference_width_ = static_cast<unsigned char>(bytes[trailer + 7]);
        table.objects_ = big_endian_number(bytes, trailer + 8, 8);
        table.root_ = big_endian_number(bytes, trailer + 16, 8);
        table.offsets_ = big_endian_number(bytes, trailer + 24, 8);
        const bool widths_known = table.offset_width_ >= 1 && table.offset_width_ <= 8 &&
                                  table.reference_width_ >= 1 && table.reference_width_ <= 8;
        if (!widths_known || table.objects_ == 0 || table.objects_ > most_values ||
            table.root_ >= table.objects_ || table.offsets_ < kBinaryPlistHeaderBytes ||
            table.offsets_ >= trailer || table.objects_ > (trailer - table.offsets_) / table.offset_width_)
            return std::nullopt;
        return table;
    }

    std::uint64_t objects() const { return objects_; }
    std::uint64_t root() const { return root_; }

    // The references of the object (none for a value that holds none), or
    // nothing when the object or one of its references lies outside the list.
    std::optional<References> references(std::uint64_t object) const {
        const auto at = big_endian_number(bytes_, offsets_ + object * offset_width_, offset_width_);
        if (at >= offsets_) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes_[at]);
        const auto kind = marker >> 4;
        // Arrays, ordered sets, sets; dictionaries hold keys, then values.
        if (kind != 0xA && kind != 0xB && kind != 0xC && kind != 0xD) return References{};
        References held{static_cast<std::size_t>(at) + 1, marker & 0x0Fu};
        if (held.count == 0x0F && !read_long_count(held)) return std::nullopt;
        const std::uint64_t per_entry = kind == 0xD ? 2 : 1;
        if (held.count > (offsets_ - held.first) / (reference_width_ * per_entry)) return std::nullopt;
        held.count *= per_entry;
        return held;
    }

    std::uint64_t reference(const References& held, std::uint64_t index) const {
        return big_endian_number(bytes_, held.first + index * reference_width_, reference_width_);
    }

  private:
    explicit ObjectTable(std::string_view bytes) : bytes_(bytes) {}

    // A count of 15 or more follows the marker as an integer object of 1 to 8 bytes.
    bool read_long_count(References& held) const {
        if (held.first >= offsets_) return false;
        const auto marker = static_cast<unsigned char>(bytes_[held.first]);
        const std::size_t width = std::size_t{1} << (marker & 0x0F);
        if (marker >> 4 != 0x1 || width > 8 || held.first + 1 + width > offsets_) return false;
        held.count = big_endian_number(bytes_, held.first + 1, width);
        held.first += 1 + width;
        return true;
    }

    std::string_view bytes_;
    std::size_t offset_width_ = 0;
    std::size_t reference_width_ = 0;
    std::uint64_t objects_ = 0;
    std::uint64_t root_ = 0;
    std::uint64_t offsets_ = 0;
};

// What an object unfolds into: its levels and its values, itself included.
struct Extent {
    std::size_t levels = 0;
    std::size_t values = 0;
    bool measuring = false;  // on the current chain: a reference to it is a loop
};

// One container on the chain being measured, with what its measured references add up to.
struct Frame {
    std::uint64_t object;
    References held;
    std::uint64_t next = 0;
    Extent extent{1, 1, true};
};

class Measure {
  public:
    Measure(const ObjectTable& table, const PropertyListBounds& bounds)
        : table_(table), bounds_(bounds), extents_(table.objects()) {}

    bool within() {
        if (!enter(table_.root())) return false;
        while (!chain_.empty()) {
            auto& frame = chain_.back();
            if (frame.next == frame.held.count) {
                if (!leave()) return false;
                continue;
            }
            const auto object = table_.reference(frame.held, frame.next++);
            if (object >= table_.objects()) return false;
            const auto& known = extents_[object];
            if (known.measuring) return false;
            if (known.values != 0) {
                if (!add(frame.extent, known)) return false;
            } else if (chain_.size() == bounds_.deepest || !enter(object)) {
                return false;
            }
        }
        return true;
    }

  private:
    bool enter(std::uint64_t object) {
        const auto held = table_.references(object);
        if (!held) return false;
        extents_[object].measuring = true;
        chain_.push_back(Frame{object, *held});
        return true;
    }

    bool leave() {
        const auto done = chain_.back();
        chain_.pop_back();
        extents_[done.object] = Extent{done.extent.levels, done.extent.values, false};
        return chain_.empty() || add(chain_.back().extent, extents_[done.object]);
    }

    bool add(Extent& container, const Extent& part) const {
        container.levels = std::max(container.levels, part.levels + 1);
        container.values += part.values;
        return container.levels <= bounds_.deepest && container.values <= bounds_.most_values;
    }

    const ObjectTable& table_;
    const PropertyListBounds& bounds_;
    std::vector<Extent> extents_;
    std::vector<Frame> chain_;
};

}  // namespace

std::uint64_t big_endian_number(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = at; i < at + width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

bool binary_property_list_within(std::string_view bytes, const PropertyListBounds& bounds) {
    if (!bytes.starts_with("bplist00")) return false;
    const auto table = ObjectTable::read(bytes, bounds.most_values);
    return table && Measure(*table, bounds).within();
}

}  // namespace bridge
