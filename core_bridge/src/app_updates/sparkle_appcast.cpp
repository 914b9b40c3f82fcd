/*
 * Reads a Sparkle update feed and picks the one enclosure to offer as an update.
 * fetch_sparkle_update downloads the feed within a size limit and passes the bytes to
 * parse_sparkle_appcast, which builds a pugixml tree and lets one AppcastReader walk it. The
 * reader checks namespaces itself, turns an enclosure's attributes into a map and keeps the best
 * candidate so far. An enclosure that is too old or needs a newer macOS is passed over, while a
 * malformed one ends the reading with an error for the whole feed. The result is asked for only
 * after a walk without errors.
 */
#include <array>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "app_updates/catalog.h"
#include "app_updates/download.h"
#include "app_updates/https_url.h"
#include "app_updates/sparkle.h"
#include "app_updates/version.h"
#include "parsers/decimal_text.h"
#include "ravirov_core/text_case.h"
#include "ravirov_core/utf8_text.h"
#include "ravirov_core/white_space.h"

namespace bridge::app_updates {
namespace {

constexpr std::size_t kMaxEnclosures = 1000;
// What the version query gives when it cannot tell.
constexpr std::string_view kUnknownMacos = "0";

// The namespace prefixes declared on an element and its ancestors.
using Bindings = std::map<std::string, std::string, std::less<>>;

// Splits at the last colon, so sparkle:version gives sparkle; a name without a colon gives an
// empty prefix, which declared accepts.
std::string_view prefix_of(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

std::string_view local_name(std::string_view name) {
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_declaration(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

// Takes the inherited map by value, so that what one element declares reaches its descendants but
// not its siblings. For xmlns:sparkle the key is sparkle; a default xmlns is not recorded, since
// unprefixed names need no lookup.
Bindings bindings_of(const pugi::xml_node& element, Bindings inherited) {
    for (const auto& attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        if (name.starts_with("xmlns:")) inherited[std::string(name.substr(6))] = attribute.value();
    }
    return inherited;
}

bool declared(std::string_view prefix, const Bindings& bindings) {
    // The xml prefix is bound by the XML standard itself and needs no declaration.
    return prefix.empty() || prefix == "xml" || bindings.contains(prefix);
}

// Every prefix declared, and no attribute twice by its full name or by its
// namespace and local name.
bool namespaces_valid(const pugi::xml_node& element, const Bindings& bindings) {
    if (!declared(prefix_of(element.name()), bindings)) return false;
    std::set<std::string> full_names;
    std::set<std::pair<std::string, std::string>> expanded_names;
    for (const auto& attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        if (!full_names.emplace(name).second) return false;
        // Without this skip xmlns:sparkle would be refused, because xmlns is not itself a declared
        // prefix.
        if (is_declaration(name)) continue;
        const auto prefix = prefix_of(name);
        if (!declared(prefix, bindings)) return false;
        // An unprefixed attribute belongs to no namespace, so the full-name check has already
        // settled it.
        if (prefix.empty()) continue;
        const auto found = bindings.find(prefix);
        // Two prefixes bound to one URI make a:version and b:version the same attribute, which
        // only this pair reveals. An xml prefix without a binding uses its own name as the URI.
        const std::string uri = found == bindings.end() ? std::string(prefix) : found->second;
        if (!expanded_names.emplace(uri, std::string(local_name(name))).second) return false;
    }
    return true;
}

// Judges by the ending of the last path element, ignoring ASCII case, so App.DMG is a dmg. An
// empty path or another ending gives nothing, which candidate turns into an error.
std::optional<PackageType> package_type_of(const HttpsUrl& url) {
    const auto last = url.path.empty() ? std::string() : ravirov::ascii_lower(url.path.back());
    if (last.ends_with(".dmg")) return PackageType::dmg;
    if (last.ends_with(".zip")) return PackageType::zip;
    if (last.ends_with(".pkg")) return PackageType::pkg;
    return std::nullopt;
}

// Greater in the candidate order: numeric versions by their numbers, then by
// their texts; a numeric version above any other; otherwise by the texts.
bool greater(const std::string& a, const std::string& b) {
    const auto numeric_a = numeric_version(a);
    const auto numeric_b = numeric_version(b);
    // By numbers 1.10 ranks above 1.9, though its text sorts lower. Texts decide only between
    // equal numbers: v1.2 ranks above 1.2 because the letter sorts after the digit.
    if (numeric_a && numeric_b) return *numeric_a != *numeric_b ? *numeric_a > *numeric_b : a > b;
    if (numeric_a || numeric_b) return numeric_a.has_value();
    return a > b;
}

// Holds the state of one reading: the count, the skip flag and the best candidate build up across
// the recursive walk, so a reader serves one document. The version views and the allowed list are
// borrowed and must outlive it.
class AppcastReader {
  public:
    AppcastReader(std::string_view installed, std::string_view macos, const std::vector<std::string>& allowed)
        : installed_(installed), macos_(macos), allowed_(allowed) {}

    // Walks the elements in document order; the first error stops the reading.
    std::optional<SparkleAppcastError> walk(const pugi::xml_node& node, const Bindings& inherited) {
        for (const auto& element : node.children()) {
            if (element.type() != pugi::node_element) continue;
            const auto bindings = bindings_of(element, inherited);
            if (!namespaces_valid(element, bindings)) return SparkleAppcastError::invalid_xml;
            // The prefix is ignored and the depth does not matter, so an enclosure counts wherever
            // it stands in the tree.
            if (local_name(element.name()) == "enclosure") {
                if (const auto error = enclosure(element)) return error;
            }
            if (const auto error = walk(element, bindings)) return error;
        }
        return std::nullopt;
    }

    std::variant<SparkleUpdateCandidate, SparkleAppcastError> result() const {
        // A usable candidate outweighs any skipped entry. The macOS error is given only when
        // nothing was kept and a newer entry was skipped because the running version could not be
        // told.
        if (best_) return *best_;
        if (skipped_for_unknown_macos_) return SparkleAppcastError::macos_version_unavailable;
        return SparkleAppcastError::no_compatible_update;
    }

  private:
    using Attributes = std::map<std::string, std::string, std::less<>>;

    std::optional<SparkleAppcastError> enclosure(const pugi::xml_node& element) {
        // Enclosures that are later passed over count too; the 1001st ends the reading before its
        // attributes are looked at.
        if (++count_ > kMaxEnclosures) return SparkleAppcastError::too_many_items;
        Attributes attributes;
        for (const auto& attribute : element.attributes()) {
            const std::string_view value = attribute.value();
            if (!ravirov::is_valid_utf8(value)) return SparkleAppcastError::invalid_xml;
            const auto trimmed = ravirov::trim_white_space(value);
            if (trimmed.empty()) return SparkleAppcastError::invalid_enclosure;
            // Keys are local names, so version and sparkle:version on one enclosure collide and
            // are refused, instead of one silently hiding the other.
            if (!attributes.emplace(local_name(attribute.name()), trimmed).second)
                return SparkleAppcastError::invalid_enclosure;
        }
        if (attributes.empty()) return SparkleAppcastError::invalid_enclosure;
        return candidate(attributes);
    }

    // The order of checks decides the outcome. An allowed URL and a version are required even of
    // an old entry, while length and package type are checked only once the entry is newer and
    // fits this macOS. An old entry with an unknown file ending is therefore passed over, not an
    // error. An empty return means that reading goes on, whether or not the entry was kept.
    std::optional<SparkleAppcastError> candidate(const Attributes& attributes) {
        const auto url_text = text(attributes, "url");
        if (!url_text) return SparkleAppcastError::invalid_enclosure;
        const auto checked = validate_allowed_https_url(*url_text, allowed_);
        const auto* url = std::get_if<HttpsUrl>(&checked);
        if (url == nullptr) return SparkleAppcastError::untrusted_download_url;
        auto version = text(attributes, "shortVersionString");
        if (!version) version = text(attributes, "version");
        if (!version) return SparkleAppcastError::invalid_enclosure;
        if (!version::is_strictly_newer(*version, installed_)) return std::nullopt;
        const auto minimum = text(attributes, "minimumSystemVersion");
        if (minimum && !macos_version_at_least(macos_, *minimum)) {
            // Lets result tell an unknown running version from a real mismatch: 12.0 against a
            // minimum of 13.0 leaves the flag alone, while "0" against 13.0 sets it.
            if (macos_ == kUnknownMacos || !numeric_version(macos_)) skipped_for_unknown_macos_ = true;
            return std::nullopt;
        }
        SparkleUpdateCandidate found;
        // The length may be absent, but one that is given must parse and stay within the limit.
        if (const auto length = text(attributes, "length")) {
            found.declared_length = parse_unsigned_decimal(*length);
            if (!found.declared_length) return SparkleAppcastError::invalid_enclosure;
            if (*found.declared_length > kSparklePackageLimit) return SparkleAppcastError::package_too_large;
        }
        const auto type = package_type_of(*url);
        if (!type) return SparkleAppcastError::unsupported_package_type;
        found.version = *version;
        found.url = *url_text;
        // An absent signature is no error at this point; the candidate carries an empty text
        // instead.
        found.ed_signature = text(attributes, "edSignature").value_or("");
        found.minimum_system_version = minimum.value_or("");
        found.package_type = *type;
        // Of equal candidates the later one wins.
        if (!best_ || !greater(best_->version, found.version)) best_ = std::move(found);
        return std::nullopt;
    }

    static std::optional<std::string> text(const Attributes& attributes, std::string_view key) {
        const auto found = attributes.find(key);
        return found == attributes.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    std::string_view installed_;
    std::string_view macos_;
    const std::vector<std::string>& allowed_;
    std::size_t count_ = 0;
    bool skipped_for_unknown_macos_ = false;
    std::optional<SparkleUpdateCandidate> best_;
};

}  // namespace

std::string_view sparkle_error_code(SparkleAppcastError error) {
    // The enumerator's value is the index, so this order must follow the declaration of
    // SparkleAppcastError.
    static constexpr std::array<std::string_view, 10> kCodes = {
        "sparkle_appcast_too_large",
        "sparkle_appcast_invalid_xml",
        "sparkle_appcast_too_many_items",
        "sparkle_appcast_invalid_enclosure",
        "sparkle_appcast_untrusted_download_url",
        "sparkle_appcast_unsupported_package_type",
        "sparkle_appcast_package_too_large",
        "sparkle_appcast_missing_signature",
        "sparkle_appcast_no_compatible_update",
        "update_macos_version_unavailable",
    };
    return kCodes[static_cast<std::size_t>(error)];
}

std::variant<SparkleUpdateCandidate, SparkleAppcastError> parse_sparkle_appcast(
    std::string_view body, std::string_view installed_version, std::string_view macos_version,
    const std::vector<std::string>& allowed_domains) {
    pugi::xml_document document;
    // What was read before a syntax error is kept: its enclosures decide first,
    // as a reader going event by event would have met them before the error.
    const auto parsed =
        document.load_buffer(body.data(), body.size(), pugi::parse_default, pugi::encoding_utf8);
    AppcastReader reader(installed_version, macos_version, allowed_domains);
    if (const auto error = reader.walk(document, Bindings{})) return *error;
    // Even when the walk found a usable candidate, a feed with a syntax error yields none.
    if (!parsed) return SparkleAppcastError::invalid_xml;
    return reader.result();
}

SparkleFetchResult fetch_sparkle_update(std::string_view feed_url, std::string_view installed_version,
                                        std::string_view macos_version,
                                        const std::vector<std::string>& allowed_domains) {
    auto fetched = fetch_bounded_bytes(feed_url, allowed_domains, kAppcastLimit);
    if (const auto* error = std::get_if<DownloadError>(&fetched)) return *error;
    const auto& body = std::get<FetchedBytes>(fetched).body;
    // An empty body gets the same error as an oversized one, before the parser sees it.
    if (body.empty() || body.size() > kAppcastLimit) return SparkleAppcastError::too_large;
    auto read = parse_sparkle_appcast(body, installed_version, macos_version, allowed_domains);
    if (const auto* error = std::get_if<SparkleAppcastError>(&read)) return *error;
    return std::get<SparkleUpdateCandidate>(std::move(read));
}

}  // namespace bridge::app_updates
