/*
 * Parses JSON into a DOM that refuses repeated keys, then reads objects member by member with
 * strict types. read_strict_json feeds parser events to StrictDomBuilder, and an event that
 * returns false ends the parse with no document. ObjectReader works on the finished value: its
 * getters go through take, which counts the members found, and finish compares that count with the
 * object's size. Shape errors are thrown as UnreadableJson, while parse failures give an empty
 * optional.
 */
#include "app_updates/strict_json.h"

#include <nlohmann/json.hpp>

namespace bridge::app_updates {
namespace {

using json = nlohmann::json;

// Builds the document like nlohmann's own DOM parser, but stops at the first
// key that its object already holds.
class StrictDomBuilder final : public nlohmann::json_sax<json> {
  public:
    bool null() override { return place(json(nullptr)); }
    bool boolean(bool value) override { return place(json(value)); }
    bool number_integer(number_integer_t value) override { return place(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return place(json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return place(json(value)); }
    bool string(string_t& value) override { return place(json(std::move(value))); }
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        // The value of an earlier key is already in the object when the next key arrives, so
        // looking in the object itself finds the repeat.
        if (open_.back()->contains(name)) return false;
        key_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    json take_root() { return std::move(root_); }

  private:
    // Puts a value where the parse currently stands and returns its address in the tree: the root
    // when no container is open, otherwise the end of the open array or the pending key of the
    // open object.
    json* insert(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        return &(parent[key_] = std::move(value));
    }

    bool place(json value) {
        insert(std::move(value));
        return true;
    }

    bool open(json container) {
        // The stored pointer stays good because a parent gets no further elements until this child
        // is closed, so an array cannot reallocate beneath it.
        open_.push_back(insert(std::move(container)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    json root_;
    std::vector<json*> open_;
    // Used as soon as the value starts, so keys of a nested object may overwrite it.
    string_t key_;
};

}  // namespace

std::optional<json> read_strict_json(std::string_view bytes) {
    StrictDomBuilder builder;
    if (!json::sax_parse(bytes, &builder, json::input_format_t::json, /*strict=*/true)) return std::nullopt;
    return builder.take_root();
}

std::string text_of(const json& value) {
    if (!value.is_string()) throw UnreadableJson();
    return value.get<std::string>();
}

// Keeps only a reference, so the JSON value must outlive the reader.
ObjectReader::ObjectReader(const json& value) : object_(value) {
    if (!object_.is_object()) throw UnreadableJson();
}

const json* ObjectReader::take(std::string_view key) {
    const auto found = object_.find(key);
    if (found == object_.end()) return nullptr;
    // Only the number of takes is kept, not the names, so callers must take each key once for
    // finish to be meaningful.
    ++taken_;
    return &*found;
}

const json& ObjectReader::member(std::string_view key) {
    const json* value = take(key);
    if (value == nullptr) throw UnreadableJson();
    return *value;
}

std::string ObjectReader::text(std::string_view key) { return text_of(member(key)); }

std::string ObjectReader::optional_text(std::string_view key) {
    // Only absence gives the empty text; a member that is present but null still throws.
    const json* value = take(key);
    return value == nullptr ? std::string() : text_of(*value);
}

std::string ObjectReader::text_under_either(std::string_view key, std::string_view other_key) {
    const json* value = take(key);
    const json* other = take(other_key);
    // Equal means both names are present or neither is, and both cases are refused.
    if ((value == nullptr) == (other == nullptr)) throw UnreadableJson();
    return text_of(value != nullptr ? *value : *other);
}

std::vector<std::string> ObjectReader::texts(std::string_view key) {
    const json& list = member(key);
    if (!list.is_array()) throw UnreadableJson();
    std::vector<std::string> result;
    result.reserve(list.size());
    for (const auto& element : list) result.push_back(text_of(element));
    return result;
}

std::uint64_t ObjectReader::unsigned_integer(std::string_view key, std::uint64_t maximum) {
    const json& value = member(key);
    // A negative integer is number_integer and a fraction number_float: both out of range.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > maximum) throw UnreadableJson();
    return value.get<std::uint64_t>();
}

bool ObjectReader::boolean(std::string_view key) {
    const json& value = member(key);
    if (!value.is_boolean()) throw UnreadableJson();
    return value.get<bool>();
}

void ObjectReader::finish() const {
    // With three members and two taken, 2 differs from 3 and the document is refused.
    if (taken_ != object_.size()) throw UnreadableJson();
}

}  // namespace bridge::app_updates
