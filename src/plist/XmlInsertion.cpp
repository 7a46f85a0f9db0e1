#include "plist/XmlInsertion.h"

#include <algorithm>

#include "plist/KeyPath.h"
#include "plist/XmlElements.h"
#include "plist/XmlScalars.h"
#include "plist/XmlWriter.h"

namespace qv::plist {

namespace {

// How the text is laid out: one level of indentation, the line end, and whether <data> holds
// its base64 on the line of its tags.
struct Style {
    std::string unit = "\t";
    std::string newline = "\n";
    bool dataOnOneLine = false;
};

std::size_t lineStart(std::string_view text, std::size_t at) {
    const std::size_t newline = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    return newline == std::string_view::npos ? 0 : newline + 1;
}

// The white space the line holding `at` starts with.
std::string lineIndent(std::string_view text, std::size_t at) {
    const std::size_t start = lineStart(text, at);
    const std::size_t end = std::min(text.find_first_not_of(" \t", start), text.size());
    return std::string(text.substr(start, end - start));
}

bool onlySpace(std::string_view text, std::size_t from, std::size_t to) {
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

Style styleOf(std::string_view text, const XmlElement& top) {
    Style style;
    if (text.find("\r\n") != std::string_view::npos) {
        style.newline = "\r\n";
    }
    if (!top.children.empty()) {
        const std::string outer = lineIndent(text, top.start);
        const std::string inner = lineIndent(text, top.children.front().start);
        if (inner.starts_with(outer)) {
            style.unit = inner.substr(outer.size());
        }
    }
    const std::size_t data = text.find("<data>");
    const std::size_t close = text.find("</data>", data);
    style.dataOnOneLine = close != std::string_view::npos &&
                          text.substr(data, close - data).find('\n') == std::string_view::npos;
    return style;
}

// The items of `container` (an array or a dictionary) as lines in the text's style, the first
// level at `indent`: our writer's lines, whose tabs give each line's level.
Result<std::string> renderedItems(const Value& container, const Style& style,
                                  const std::string& indent) {
    Result<Data> xml = writeXml(container);
    if (!xml) {
        return Error{xml.error()};
    }
    const std::string written(xml->begin(), xml->end());
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t end = written.find('\n', at);
        lines.push_back(std::string_view(written).substr(at, end - at));
        at = end + 1;
    }
    // The container opens on the line after <plist version="1.0"> and closes on the line
    // before </plist>.
    const auto plist = std::ranges::find(lines, std::string_view("<plist version=\"1.0\">"));
    const std::size_t last = lines.size() - 2;
    std::string out;
    for (auto i = static_cast<std::size_t>(plist - lines.begin()) + 2; i < last; ++i) {
        const std::string_view line = lines[i];
        const std::size_t tabs = std::min(line.find_first_not_of('\t'), line.size());
        std::string content(line.substr(tabs));
        if (style.dataOnOneLine && content == "<data>") {
            while (++i < last && trimmed(lines[i]) != "</data>") {
                content += trimmed(lines[i]);
            }
            content += "</data>";
        }
        out += indent;
        for (std::size_t level = 1; level < tabs; ++level) {
            out += style.unit;
        }
        out += content + style.newline;
        // A text with line breaks goes on as it is, up to its end tag.
        for (const std::string_view tag : {"string", "key"}) {
            const std::string open = "<" + std::string(tag) + ">";
            const std::string close = "</" + std::string(tag) + ">";
            if (content.starts_with(open) && !content.ends_with(close)) {
                while (++i < last) {
                    out += std::string(lines[i]) + style.newline;
                    if (lines[i].ends_with(close)) {
                        break;
                    }
                }
            }
        }
    }
    return out;
}

// The items of `items` put into `container` before its child element `position`.
Result<std::string> insertInto(std::string_view text, const XmlElement& container,
                               std::size_t position, const Style& style, const Value& items) {
    const std::vector<XmlElement>& children = container.children;
    std::string out(text);
    if (children.empty()) {
        const std::string outer = lineIndent(text, container.start);
        Result<std::string> block = renderedItems(items, style, outer + style.unit);
        if (!block) {
            return block;
        }
        if (container.selfClosing) {
            out.replace(container.start, container.end - container.start,
                        "<" + container.name + ">" + style.newline + *block + outer + "</" +
                            container.name + ">");
            return out;
        }
        const std::size_t close = container.contentEnd;
        const std::size_t line = lineStart(text, close);
        if (line > container.contentStart && onlySpace(text, line, close)) {
            out.insert(line, *block);
        } else {
            out.insert(close, style.newline + *block + outer);
        }
        return out;
    }
    // The new items take the indentation of the item before them (its key, in a dictionary).
    const std::size_t entry = container.name == "dict" ? 2 : 1;
    const XmlElement& anchor = position >= entry ? children[position - entry] : children.front();
    Result<std::string> block = renderedItems(items, style, lineIndent(text, anchor.start));
    if (!block) {
        return block;
    }
    if (position > 0) {
        const std::size_t after = children[position - 1].end;
        const std::size_t newline = text.find('\n', after);
        if (newline != std::string_view::npos && onlySpace(text, after, newline)) {
            out.insert(newline + 1, *block);
        } else {
            out.insert(after, style.newline + *block);
        }
        return out;
    }
    const std::size_t first = children.front().start;
    const std::size_t line = lineStart(text, first);
    if (line > container.contentStart && onlySpace(text, line, first)) {
        out.insert(line, *block);
    } else {
        out.insert(first, style.newline + *block);
    }
    return out;
}

// The property list's root value: the element inside <plist>, or the root element of a bare
// value.
const XmlElement& topOf(const XmlElement& root) {
    return root.name == "plist" && !root.children.empty() ? root.children.front() : root;
}

// A place as messages name it: its key path, or "the top level".
std::string placeName(const std::vector<std::string>& keyPath) {
    return keyPath.empty() ? "the top level" : keyPathText(keyPath);
}

// Parses the text and hands `insert` the property list's root value and the element at
// `keyPath`, which must be a `kind` ("array", "dict"); what is wrong on the way is the error.
template <class Insert>
Result<std::string> insertAt(std::string_view text, const std::vector<std::string>& keyPath,
                             const std::string& kind, Insert insert) {
    Result<XmlElement> root = xmlElements(text);
    if (!root) {
        return Error{root.error()};
    }
    const XmlElement& top = topOf(*root);
    const XmlElement* at = &top;
    for (std::size_t i = 0; i < keyPath.size() && at; ++i) {
        at = at->name == "dict" ? dictionaryValue(*at, keyPath[i]) : nullptr;
    }
    if (!at || at->name != kind) {
        return Error{placeName(keyPath) + " is not " +
                     (kind == "array" ? "an array" : "a dictionary")};
    }
    return insert(*at, styleOf(text, top));
}

}  // namespace

Result<std::string> insertArrayItem(std::string_view text, const std::vector<std::string>& keyPath,
                                    std::size_t position, const Value& item) {
    return insertAt(text, keyPath, "array",
                    [&](const XmlElement& array, const Style& style) -> Result<std::string> {
                        const std::size_t size = array.children.size();
                        if (position > size) {
                            return Error{placeName(keyPath) + " has no place " +
                                         std::to_string(position) + ": it holds " +
                                         std::to_string(size)};
                        }
                        return insertInto(text, array, position, style, Array{item});
                    });
}

Result<std::string> insertDictionaryEntry(std::string_view text,
                                          const std::vector<std::string>& keyPath,
                                          const std::string& key, const Value& value) {
    return insertAt(
        text, keyPath, "dict",
        [&](const XmlElement& dict, const Style& style) -> Result<std::string> {
            if (dictionaryValue(dict, key)) {
                return Error{placeName(keyPath) + " has " + key + " already"};
            }
            return insertInto(text, dict, dict.children.size(), style, Dictionary{{key, value}});
        });
}

}  // namespace qv::plist
