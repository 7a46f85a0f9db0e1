/*
 * Writes JSON text by plain string concatenation. string escapes one text, and array, object and
 * member only wrap pieces the caller has already written, so nothing checks that those pieces are
 * valid JSON. stringArray and stringOrNull build on string.
 */
#include "cli/Json.h"

#include <cstdio>

namespace qv::cli::json {

namespace {

// Comma-separated pieces; an empty vector gives "", so array and object give "[]" and "{}".
std::string joined(const std::vector<std::string>& values) {
    std::string text;
    for (const auto& value : values) {
        text += (text.empty() ? "" : ", ") + value;
    }
    return text;
}

}  // namespace

std::string string(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    quoted += escaped;
                } else {
                    quoted += c;
                }
        }
    }
    // The closing quote is added after the loop, so an empty text gives "\"\"".
    return quoted + "\"";
}

std::string stringOrNull(const std::optional<std::string>& text) {
    return text ? string(*text) : "null";
}

std::string array(const std::vector<std::string>& values) {
    return "[" + joined(values) + "]";
}

std::string stringArray(const std::vector<std::string>& texts) {
    std::vector<std::string> values;
    for (const auto& text : texts) {
        values.push_back(string(text));
    }
    return array(values);
}

std::string object(const std::vector<std::string>& members) {
    return "{" + joined(members) + "}";
}

std::string member(const std::string& key, const std::string& value) {
    return string(key) + ": " + value;
}

}  // namespace qv::cli::json
