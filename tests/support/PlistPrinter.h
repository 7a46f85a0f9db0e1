#pragma once

#include <ostream>
#include <string>

#include "plist/Codec.h"
#include "plist/Value.h"

// Lets GoogleTest show property-list values as XML in failure messages.
namespace qv::plist {

inline void PrintTo(const Value& value, std::ostream* out) {
    auto xml = serialize(value, Format::Xml);
    *out << (xml ? std::string(xml->begin(), xml->end()) : "<" + xml.error() + ">");
}

inline void PrintTo(const Dictionary& dict, std::ostream* out) {
    PrintTo(Value(dict), out);
}

}  // namespace qv::plist
