#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

// The elements of an XML text with the place of each, for edits that keep every other byte of
// the text.
namespace qv::plist {

struct XmlElement {
    std::string name;
    // The start tag's "<".
    std::size_t start = 0;
    // After the start tag; the end tag's "<" (both after the tag for an empty-element tag,
    // "<array/>").
    std::size_t contentStart = 0;
    std::size_t contentEnd = 0;
    // After the end tag.
    std::size_t end = 0;
    bool selfClosing = false;
    // The character data directly inside, references resolved.
    std::string text;
    std::vector<XmlElement> children;
};

// The root element of the text, or why the text is not well-formed XML.
Result<XmlElement> xmlElements(std::string_view text);

// The value of `key` in a property list's <dict> element (its last one, as a reader keeps it);
// nothing when the dictionary has no such key.
const XmlElement* dictionaryValue(const XmlElement& dict, std::string_view key);

}  // namespace qv::plist
