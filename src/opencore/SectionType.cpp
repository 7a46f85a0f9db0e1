/*
 * Turns a value of the wrong type into the refusal text shown to the user, naming the key path,
 * both type names and what the user must do.
 */
#include "opencore/SectionType.h"

namespace qv::opencore {

std::optional<std::string> wrongTypeAt(const plist::Value* value, plist::Value::Type needed,
                                       std::string_view path) {
    if (!value || value->type() == needed) {
        return std::nullopt;
    }
    return std::string(path) + " is " + plist::typeName(value->type()) + ", not " +
           plist::typeName(needed) +
           " as the boot loader needs: correct it in your config.plist and run again";
}

}  // namespace qv::opencore
