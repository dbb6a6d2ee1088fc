/*
 * Reports the first rule a name breaks, checking cheap whole-name rules before going through its
 * bytes, so one name gives one reason.
 */
#include "engine/platform/safe_name.h"

namespace hr {
namespace {
// Explicit ASCII ranges do not depend on the locale; bytes of non-ASCII UTF-8 letters are refused.
bool Allowed(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '.' || c == '-';
}
}  // namespace

std::string SafeName::Problem(std::string_view name) {
    if (name.empty()) {
        return "the name is empty";
    }
    if (name.size() > MAX_LENGTH) {
        return "the name is longer than " + std::to_string(MAX_LENGTH) + " characters";
    }
    // front() needs a non-empty name, which the first check ensures.
    if (name.front() == '.') {
        return "the name starts with a dot";
    }
    if (name.find("..") != std::string_view::npos) {
        return "the name contains \"..\"";
    }
    for (char c : name) {
        if (!Allowed(c)) {
            return "the name may only hold letters, digits, spaces, '_', '.' and '-'";
        }
    }
    return {};
}

}  // namespace hr
