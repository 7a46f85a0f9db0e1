/*
 * Renders one configuration value as text for the program's reports. It tries string, data,
 * integer and boolean in turn, then falls back to the type's name.
 */
#include "opencore/ValueText.h"

#include <cstdio>

namespace qv::opencore {

std::string valueText(const plist::Value& value) {
    if (const std::string* text = value.string()) {
        return "\"" + *text + "\"";
    }
    if (const plist::Data* bytes = value.data()) {
        std::string hex = "<";
        for (std::uint8_t b : *bytes) {
            char digits[3];
            // The buffer holds two lowercase hex digits and the terminating NUL; for example, byte
            // 3 gives "03".
            std::snprintf(digits, sizeof digits, "%02x", b);
            hex += digits;
        }
        return hex + ">";
    }
    if (const plist::Integer* number = value.integer()) {
        // A signed integer prints through asSigned, so a negative value keeps its sign.
        return "integer " + (number->isSigned ? std::to_string(number->asSigned())
                                              : std::to_string(number->asUnsigned()));
    }
    if (const bool* flag = value.boolean()) {
        return std::string("boolean ") + (*flag ? "true" : "false");
    }
    return std::string("a value of type ") + plist::typeName(value.type());
}

}  // namespace qv::opencore
