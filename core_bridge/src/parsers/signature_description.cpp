/*
 * Picks three labelled values out of a signature report in one pass over its lines, after making
 * the text valid UTF-8. Labels that do not occur leave their fields empty.
 */
#include "parsers/signature_description.h"

#include "ravirov_core/utf8_text.h"

namespace bridge {

SignatureDescription signature_description(std::string_view codesign_error_output) {
    const std::string text = ravirov::utf8_lossy(codesign_error_output);
    SignatureDescription description;
    bool authority = false, identifier = false, team = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto take = [&](std::string_view label, bool& found, std::string& field) {
            // The flag, not the field, records a find, so an empty first value still blocks later
            // lines. With several "Authority=" lines only the first counts. Labels match at the
            // line's start, so "TeamIdentifier=" is not taken for "Identifier=".
            if (found || !line.starts_with(label)) return;
            found = true;
            field = std::string(line.substr(label.size()));
        };
        take("Authority=", authority, description.authority);
        take("Identifier=", identifier, description.identifier);
        take("TeamIdentifier=", team, description.team_identifier);
    }
    return description;
}

}  // namespace bridge
