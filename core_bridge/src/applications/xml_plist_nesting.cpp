#include <string_view>

#include "applications/property_list_bounds.h"

// The markup is cut where libplist's XML reader cuts it, so every element it
// opens is counted here: a comment, a CDATA section, a processing instruction
// or a document type declaration hides what it holds, and inside a tag, a
// processing instruction or a declaration a double quote hides everything up
// to the next one. Text between tags hides nothing. Markup the library refuses
// may be measured any way at all, as long as no element it would open goes
// uncounted.
namespace bridge {
namespace {

constexpr auto kNowhere = std::string_view::npos;

// The first position at or after `from` where `found` holds; with `quotes`, a
// double quote hides everything up to the next one.
template <typename Found>
std::size_t find_first(std::string_view text, std::size_t from, bool quotes, Found found) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (found(at)) return at;
        if (quotes && text[at] == '"') {
            at = text.find('"', at + 1);
            if (at == kNowhere) return kNowhere;
        }
    }
    return kNowhere;
}

// Where `terminator` next starts at or after `from`, with `quotes` as above.
std::size_t find_end(std::string_view text, std::size_t from, std::string_view terminator, bool quotes) {
    return find_first(text, from, quotes,
                      [&](std::size_t at) { return text.compare(at, terminator.size(), terminator) == 0; });
}

// Where one of `characters` next stands at or after `from`, outside double quotes.
std::size_t find_outside_quotes(std::string_view text, std::size_t from, std::string_view characters) {
    return find_first(text, from, true,
                      [&](std::size_t at) { return characters.find(text[at]) != kNowhere; });
}

std::size_t past(std::size_t at, std::size_t length) { return at == kNowhere ? kNowhere : at + length; }

// A declaration ends at its first ">", or at "]>" once an internal subset opened.
std::size_t declaration_end(std::string_view text, std::size_t from) {
    const auto stop = find_outside_quotes(text, from, "[>");
    if (stop == kNowhere || text[stop] == '>') return past(stop, 1);
    return past(find_end(text, stop, "]>", true), 2);
}

class ElementCount {
  public:
    explicit ElementCount(const PropertyListBounds& bounds) : bounds_(bounds) {}

    // Counts the tag from its "<" to its ">"; false once it leaves the bounds.
    bool count_tag(std::string_view text, std::size_t open, std::size_t close) {
        if (text[open + 1] == '/') {
            if (depth_ == 0) return false;
            --depth_;
            return true;
        }
        if (++values_ > bounds_.most_values) return false;
        if (text[close - 1] == '/') return true;
        return ++depth_ <= bounds_.deepest;
    }

  private:
    const PropertyListBounds& bounds_;
    std::size_t depth_ = 0;
    std::size_t values_ = 0;
};

// The position after the tag starting at `open`, or nowhere for one libplist refuses.
std::size_t tag_end(std::string_view text, std::size_t open) {
    const auto name_end = text.find_first_of(" \r\n\t<>", open + 1);
    if (name_end == kNowhere || text[name_end] == '<') return kNowhere;
    const auto close = text[name_end] == '>' ? name_end : find_outside_quotes(text, name_end, "<>");
    if (close == kNowhere || text[close] != '>') return kNowhere;
    return close;
}

}  // namespace

bool xml_property_list_within(std::string_view text, const PropertyListBounds& bounds) {
    // The reader wants markup first; another form (JSON, say) is not measured here.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == kNowhere || text[first] != '<') return false;
    ElementCount count(bounds);
    for (auto open = first; open != kNowhere; open = text.find('<', open)) {
        const auto markup = text.substr(open);
        std::size_t next = kNowhere;
        if (markup.starts_with("<!--")) {
            next = past(find_end(text, open + 4, "-->", false), 3);
        } else if (markup.starts_with("<![CDATA[")) {
            next = past(find_end(text, open + 9, "]]>", false), 3);
        } else if (markup.starts_with("<!DOCTYPE")) {
            next = declaration_end(text, open + 9);
        } else if (markup.starts_with("<?")) {
            // The search starts at the question mark itself, so "<?>" is a whole instruction.
            next = past(find_end(text, open + 1, "?>", true), 2);
        } else if (!markup.starts_with("<!")) {
            const auto close = tag_end(text, open);
            if (close == kNowhere || !count.count_tag(text, open, close)) return false;
            next = close + 1;
        }
        if (next == kNowhere) return false;
        open = next;
    }
    return true;
}

}  // namespace bridge
