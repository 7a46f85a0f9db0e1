/*
 * Builds a tree of an XML text's elements with the byte offsets of each, from expat's callbacks. A
 * start tag pushes an element onto the open stack of a Scan, which the parser's user data shares
 * with the callbacks. An end tag pops it, sets its end offsets and attaches it to the enclosing
 * element or to the roots. dictionaryValue then searches a parsed <dict> for the element after a
 * matching <key>.
 */
#include "plist/XmlElements.h"

#include <expat.h>

#include <memory>

namespace qv::plist {

namespace {

// The callbacks' shared state: the parser for byte positions, elements whose end tag has not come
// yet, and the finished top-level elements.
struct Scan {
    XML_Parser parser;
    std::vector<XmlElement> open;
    std::vector<XmlElement> roots;
};

void startElement(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
    auto& scan = *static_cast<Scan*>(data);
    XmlElement element;
    element.name = name;
    // In a start handler the byte index is the tag's "<" and the count covers the whole tag, so
    // "<dict>" at 10 gives contentStart 16.
    element.start = static_cast<std::size_t>(XML_GetCurrentByteIndex(scan.parser));
    element.contentStart =
        element.start + static_cast<std::size_t>(XML_GetCurrentByteCount(scan.parser));
    scan.open.push_back(std::move(element));
}

void endElement(void* data, const XML_Char* /*name*/) {
    auto& scan = *static_cast<Scan*>(data);
    XmlElement element = std::move(scan.open.back());
    scan.open.pop_back();
    // Expat reports the end of an empty-element tag with no bytes of its own.
    const auto count = static_cast<std::size_t>(XML_GetCurrentByteCount(scan.parser));
    element.selfClosing = count == 0;
    // "<array/>" at 5 counts its 8 bytes at the start, so contentStart, contentEnd and end are all
    // 13.
    element.contentEnd = element.selfClosing
                             ? element.contentStart
                             : static_cast<std::size_t>(XML_GetCurrentByteIndex(scan.parser));
    element.end = element.contentEnd + count;
    (scan.open.empty() ? scan.roots : scan.open.back().children).push_back(std::move(element));
}

void characterData(void* data, const XML_Char* text, int length) {
    auto& scan = *static_cast<Scan*>(data);
    if (!scan.open.empty()) {
        // Expat may split one run of text over several calls, so the pieces are appended.
        scan.open.back().text.append(text, static_cast<std::size_t>(length));
    }
}

}  // namespace

Result<XmlElement> xmlElements(std::string_view text) {
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate("UTF-8"), XML_ParserFree);
    if (!parser) {
        return Error{"cannot make an XML parser"};
    }
    Scan scan{parser.get(), {}, {}};
    XML_SetUserData(parser.get(), &scan);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetCharacterDataHandler(parser.get(), characterData);
    if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) !=
        XML_STATUS_OK) {
        return Error{"not XML text: line " +
                     std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                     XML_ErrorString(XML_GetErrorCode(parser.get()))};
    }
    if (scan.roots.size() != 1) {
        return Error{"not XML text: no root element"};
    }
    return std::move(scan.roots.front());
}

const XmlElement* dictionaryValue(const XmlElement& dict, std::string_view key) {
    const XmlElement* value = nullptr;
    // The i + 1 bound never matches a final <key> that has no element after it. The loop goes on
    // past a match, so for key a, string x, key a, string y the result is y.
    for (std::size_t i = 0; i + 1 < dict.children.size(); ++i) {
        if (dict.children[i].name == "key" && dict.children[i].text == key) {
            value = &dict.children[i + 1];
        }
    }
    return value;
}

}  // namespace qv::plist
