/*
 * Writes a JSON value as one line by walking it recursively. append passes down the key each value
 * sits under and the current indent level, so only an array that is directly a member named in
 * brokenKeys is broken over lines; array items get no key. Every scalar, member names included, is
 * written by nlohmann's compact dump with invalid UTF-8 replaced.
 */
#include "platform/JsonText.h"

#include <algorithm>

namespace qv::json {

namespace {

std::string scalarText(const Value& value) {
    return value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

void append(std::string& out, const Value& value, std::string_view key,
            std::initializer_list<std::string_view> brokenKeys, std::size_t level) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            out += scalarText(Value(name)) + ": ";
            append(out, member, name, brokenKeys, level);
        }
        out += '}';
        return;
    }
    if (!value.is_array()) {
        out += scalarText(value);
        return;
    }
    // An empty array stays "[]" even under a broken key. A non-empty one at level 0 holding a and
    // b becomes "[\n  a,\n  b\n]": each item is on its own line indented one level deeper, and the
    // closing bracket is back at the array's own level.
    const bool broken =
        !value.empty() && std::find(brokenKeys.begin(), brokenKeys.end(), key) != brokenKeys.end();
    const std::size_t itemLevel = broken ? level + 1 : level;
    out += '[';
    bool first = true;
    for (const Value& item : value) {
        out += first ? "" : broken ? "," : ", ";
        first = false;
        if (broken) {
            out += '\n' + std::string(2 * itemLevel, ' ');
        }
        append(out, item, {}, brokenKeys, itemLevel);
    }
    if (broken) {
        out += '\n' + std::string(2 * level, ' ');
    }
    out += ']';
}

}  // namespace

std::string text(const Value& value, std::initializer_list<std::string_view> brokenKeys) {
    std::string out;
    append(out, value, {}, brokenKeys, 0);
    return out;
}

Value stringOrNull(const std::optional<std::string>& text) {
    return text ? Value(*text) : Value(nullptr);
}

}  // namespace qv::json
