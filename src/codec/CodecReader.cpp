/*
 * Reads codec dump text line by line into `Codec` values. `readCodecs` cuts the text into lines,
 * rejects NUL bytes and hands each trimmed line to one `CodecTextReader`. The reader's state
 * carries what a line may continue: the open codec, a connection list that is still owed entries,
 * and what a boot loader's dump gave before its "Codec:" line. Unindented lines open, close or
 * describe a codec, and indented lines fill in the last node. A codec is checked and completed
 * only when it is closed, by the next "Codec:" or "Device path:" line, an alsa-info section marker
 * or `finish`, so `finish` must run after the last line.
 */
#include "codec/CodecReader.h"

#include <charconv>
#include <optional>
#include <string>
#include <unordered_set>

#include "codec/DumpFields.h"
#include "codec/KernelPins.h"
#include "platform/Utf8.h"

namespace qv::codec {

namespace {

using dump::after;

struct Line {
    // The line number as counted by `readCodecs`, starting from 1.
    std::size_t number = 0;
    // The count of leading spaces and tabs, each counting as one; the reader only tells zero apart
    // from non-zero.
    std::size_t indent = 0;
    // Without indentation and trailing white space (a CR included).
    std::string_view text;
};

Line splitLine(std::string_view raw, std::size_t number) {
    // Trailing white space is removed first, so a line of only blanks ends with an empty text and
    // an indent of 0.
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) {
        raw.remove_suffix(1);
    }
    std::size_t indent = 0;
    while (indent < raw.size() && (raw[indent] == ' ' || raw[indent] == '\t')) {
        ++indent;
    }
    return Line{number, indent, raw.substr(indent)};
}

Error lineError(std::size_t number, const std::string& reason) {
    return Error{"line " + std::to_string(number) + ": " + reason};
}

std::optional<unsigned> parseDecimal(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, any character that is not a decimal digit (a sign included) and a value beyond
    // `unsigned` all give none; "12a" fails because `end` stops before the "a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The kernel writes the address in decimal ("Address: 2"), a boot loader in hex ("0x2").
std::optional<unsigned> parseAddress(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) {
        return dump::parseHex(text);
    }
    return parseDecimal(text);
}

// The controller's part of a codec's UEFI device path: all but the last node.
std::optional<std::string> controllerPath(std::string_view devicePath) {
    // For example, "PciRoot(0x0)/Pci(0x1F,0x3)/X" gives "PciRoot(0x0)/Pci(0x1F,0x3)". A path with
    // no slash, one that does not start with "PciRoot(", or one holding a space or tab gives none.
    const std::size_t slash = devicePath.rfind('/');
    if (!devicePath.starts_with("PciRoot(") || slash == std::string_view::npos ||
        devicePath.find_first_of(" \t") != std::string_view::npos) {
        return std::nullopt;
    }
    return toValidText(devicePath.substr(0, slash));
}

// These are the widget caps bits this reader tests: input amplifier, output amplifier and
// amplifier-caps override.
constexpr std::uint32_t kWcapsAmpIn = 1u << 1;
constexpr std::uint32_t kWcapsAmpOut = 1u << 2;
constexpr std::uint32_t kWcapsAmpOverride = 1u << 3;

// A widget with an amplifier that does not override the function group's caps has the group's
// default caps; the dump prints its own caps as "N/A" (IDT and SigmaTel converters, whose
// volume is there all the same).
void addDefaultAmpCaps(Codec& codec) {
    for (Node& node : codec.nodes) {
        if ((node.wcaps & kWcapsAmpOverride) != 0) {
            continue;
        }
        // Caps that the node's own lines gave are kept; where the codec has no default, the field
        // stays empty.
        if ((node.wcaps & kWcapsAmpIn) != 0 && !node.ampIn) {
            node.ampIn = codec.defaultAmpIn;
        }
        if ((node.wcaps & kWcapsAmpOut) != 0 && !node.ampOut) {
            node.ampOut = codec.defaultAmpOut;
        }
    }
}

// The reader's state between lines: the codecs so far and what the next lines may continue.
class CodecTextReader {
  public:
    // The state left by earlier lines decides what this line is: owed connection entries come
    // before everything else, then entries after "In-driver Connection:" are passed over, then
    // blank lines are dropped.
    Status read(const Line& line) {
        if (pendingEntries_ > 0) {
            if (line.indent > 0 && dump::isConnectionEntryLine(line.text)) {
                return readEntries(line);
            }
            // While entries are still owed, any other line, a blank one included, means the list
            // was shorter than announced.
            return shortConnectionList();
        }
        if (skipEntries_ && line.indent > 0 && dump::isConnectionEntryLine(line.text)) {
            return success();
        }
        // The first line that is not such an entry ends the skipping.
        skipEntries_ = false;
        if (line.text.empty()) {
            return success();
        }
        return line.indent == 0 ? readTopLine(line) : readNodeField(line);
    }

    // An unfinished connection list is reported first; the last codec is then closed so it gets
    // the same checks and completions as the earlier ones.
    Result<std::vector<Codec>> finish() {
        if (pendingEntries_ > 0) {
            return Error{shortConnectionList().error()};
        }
        if (Status closed = closeCodec(); !closed) {
            return Error{closed.error()};
        }
        if (codecs_.empty()) {
            return Error{"no codec in the text (no line \"Codec: ...\")"};
        }
        return std::move(codecs_);
    }

  private:
    // Handles unindented lines, and the order of the tests matters: "Codec:", section and "Device
    // path:" lines are honoured even outside a codec, "Node " lines are refused there, and lines
    // no test matches are passed over.
    Status readTopLine(const Line& line) {
        std::optional<std::string_view> name = after(line.text, "Codec:");
        // Some dumps in circulation lost the first byte of the file.
        if (!name && line.number == 1) {
            name = after(line.text, "odec:");
        }
        if (name) {
            if (Status closed = closeCodec(); !closed) {
                return closed;
            }
            openCodec(*name, line.number);
            return success();
        }
        // The section markers of an alsa-info report end a codec.
        if (line.text.starts_with("!!") || line.text.starts_with("--")) {
            // What a boot loader announced before the marker is dropped, so it cannot reach the
            // next codec.
            pending_ = {};
            return closeCodec();
        }
        // A boot loader's dump opens with the codec's device path and address, then "Codec:".
        if (const auto path = after(line.text, "Device path:")) {
            if (Status closed = closeCodec(); !closed) {
                return closed;
            }
            pending_ = {};
            // An unusable path leaves `controllerPath` empty, but the line still closes the codec
            // before it.
            pending_.controllerPath = controllerPath(*path);
            return success();
        }
        const std::optional<std::string_view> node = after(line.text, "Node ");
        const std::optional<std::string_view> address = after(line.text, "Address:");
        // Before any codec, only an "Address:" line is kept, for the codec that follows; an
        // unreadable value or one above 15 ends in the missing-address error unless the codec
        // gives its own "Address:" line.
        if (!inCodec_) {
            if (node) {
                return lineError(line.number, "a node outside a codec (no \"Codec:\" line above)");
            }
            if (address) {
                pending_.address = parseAddress(*address);
            }
            return success();
        }
        if (node) {
            return readNodeLine(*node, line.number);
        }
        // The boot loader writes "Pin-ctls:" without indentation.
        if (line.text.starts_with("Pin-ctls:")) {
            return readNodeField(line);
        }
        // Every line from here on belongs to the open codec, which is the last one in `codecs_`.
        Codec& codec = codecs_.back();
        if (address) {
            const std::optional<unsigned> value = parseAddress(*address);
            // For example, "Address: 16" is refused, while "Address: 2" gives 2.
            if (!value || *value > 15) {
                return lineError(line.number, "the codec address \"" + std::string(*address) +
                                                  "\" is not a number from 0 to 15");
            }
            codec.address = *value;
            hasAddress_ = true;
            return success();
        }
        struct Header {
            std::string_view prefix;
            std::uint32_t Codec::*field;
        };
        static constexpr Header kHeaders[] = {{"Vendor Id:", &Codec::vendorId},
                                              {"Subsystem Id:", &Codec::subsystemId},
                                              {"Revision Id:", &Codec::revisionId}};
        struct DefaultAmp {
            std::string_view prefix;
            std::optional<AmpCaps> Codec::*field;
        };
        static constexpr DefaultAmp kDefaultAmps[] = {
            {"Default Amp-In caps:", &Codec::defaultAmpIn},
            {"Default Amp-Out caps:", &Codec::defaultAmpOut}};
        // The default amplifier caps lines are tried before the ID headers; a parse failure in
        // either stops the reading with that line's number.
        for (const DefaultAmp& amp : kDefaultAmps) {
            if (const auto value = after(line.text, amp.prefix)) {
                Result<std::optional<AmpCaps>> caps = dump::parseAmpCaps(*value);
                if (!caps) {
                    return lineError(line.number, caps.error());
                }
                codec.*amp.field = *caps;
                return success();
            }
        }
        for (const Header& header : kHeaders) {
            if (const auto value = after(line.text, header.prefix)) {
                // The header's prefix without its colon ("Vendor Id") is passed as the field's
                // name for the error text.
                Result<std::uint32_t> number = dump::parseLeadingHex(
                    *value, std::string(header.prefix.substr(0, header.prefix.size() - 1)));
                if (!number) {
                    return lineError(line.number, number.error());
                }
                codec.*header.field = *number;
                // Only a "Vendor Id:" line counts towards the check in `closeCodec`; the subsystem
                // and revision lines may be missing.
                hasVendorId_ = hasVendorId_ || header.field == &Codec::vendorId;
                return success();
            }
        }
        return success();
    }

    Status readNodeLine(std::string_view rest, std::size_t number) {
        Result<Node> node = dump::parseNodeLine(rest);
        if (!node) {
            return lineError(number, node.error());
        }
        // Node IDs must be unique within a codec; `nodeIds_` is cleared when a codec opens, so two
        // codecs may share IDs.
        if (!nodeIds_.insert(node->nid).second) {
            return lineError(number,
                             "the codec describes node " + nodeIdText(node->nid) + " twice");
        }
        node->line = number;
        codecs_.back().nodes.push_back(std::move(*node));
        return success();
    }

    Status readNodeField(const Line& line) {
        // Indented lines outside any codec, such as those of other alsa-info sections, are
        // ignored.
        if (!inCodec_) {
            return success();
        }
        // This is null before the codec's first "Node" line; fields that need a node then fail
        // through `outsideNode`, while unknown lines still pass.
        Node* node = codecs_.back().nodes.empty() ? nullptr : &codecs_.back().nodes.back();
        struct Amp {
            std::string_view prefix;
            std::optional<AmpCaps> Node::*field;
        };
        static constexpr Amp kAmps[] = {{"Amp-In caps:", &Node::ampIn},
                                        {"Amp-Out caps:", &Node::ampOut}};
        for (const Amp& amp : kAmps) {
            if (const auto value = after(line.text, amp.prefix)) {
                if (!node) {
                    return outsideNode(line);
                }
                Result<std::optional<AmpCaps>> caps = dump::parseAmpCaps(*value);
                if (!caps) {
                    return lineError(line.number, caps.error());
                }
                (*node).*amp.field = *caps;
                return success();
            }
        }
        // Each prefix hands its hex value to `readHex`, and the lambda decides how the number is
        // stored; a pin default is decoded before it is stored.
        if (const auto value = after(line.text, "Pincap")) {
            return readHex(line, node, *value, "pin caps",
                           [](Node& target, std::uint32_t caps) { target.pinCaps = caps; });
        }
        if (const auto value = after(line.text, "Pin Default")) {
            return readHex(line, node, *value, "pin default", [](Node& target, std::uint32_t raw) {
                target.pinDefault = decodePinConfig(raw);
            });
        }
        if (const auto value = after(line.text, "EAPD ")) {
            return readHex(line, node, *value, "EAPD value",
                           [](Node& target, std::uint32_t eapd) { target.eapd = eapd; });
        }
        if (const auto value = after(line.text, "Pin-ctls:")) {
            // A value wider than the 8-bit register is no pin control: it is left unknown.
            return readHex(line, node, *value, "pin control", [](Node& target, std::uint32_t ctl) {
                if (ctl <= 0xFF) {
                    target.pinControl = static_cast<std::uint8_t>(ctl);
                }
            });
        }
        if (const auto count = after(line.text, "Connection:")) {
            if (!node) {
                return outsideNode(line);
            }
            // A second "Connection:" line for a node replaces the earlier list and selection
            // rather than adding to them.
            node->connections.clear();
            node->selected.reset();
            // The kernel prints its error (-22, -EINVAL) for a list it could not read.
            if (count->starts_with("-") && parseDecimal(count->substr(1))) {
                // For example, "Connection: -22" adds this warning and leaves the node with no
                // connections, and no entry lines are then expected.
                codecs_.back().warnings.push_back(
                    "line " + std::to_string(line.number) + ": node " + nodeIdText(node->nid) +
                    " has no readable connection list (\"Connection: " + std::string(*count) +
                    "\", the kernel's error): taken as no connections");
                return success();
            }
            const std::optional<unsigned> entries = parseDecimal(*count);
            if (!entries || *entries > dump::kLongestConnectionList) {
                return lineError(line.number, "the connection count \"" + std::string(*count) +
                                                  "\" is not a number from 0 to 255");
            }
            // A count of 0 announces a list with no entry lines. From here on `pendingEntries_`
            // counts down the entries still owed, and `connectionLine_` marks where a short list
            // is reported.
            pendingEntries_ = *entries;
            announced_ = *entries;
            connectionLine_ = line.number;
            return success();
        }
        if (after(line.text, "In-driver Connection:")) {
            // The entry lines that follow are passed over by `read` until another kind of line
            // comes.
            skipEntries_ = true;
        }
        return success();
    }

    // Shared by the hex fields: a missing node or an unreadable number stops the reading. `assign`
    // runs only on success, and it may still ignore the value, as it does for pin controls above
    // 0xFF.
    template <class Assign>
    Status readHex(const Line& line, Node* node, std::string_view value, std::string_view what,
                   Assign assign) {
        if (!node) {
            return outsideNode(line);
        }
        Result<std::uint32_t> number = dump::parseLeadingHex(value, what);
        if (!number) {
            return lineError(line.number, number.error());
        }
        assign(*node, *number);
        return success();
    }

    // One entry line may hold several entries, and one list may span several lines; entries build
    // up in the node's list across those lines.
    Status readEntries(const Line& line) {
        Node& node = codecs_.back().nodes.back();
        if (Status parsed =
                dump::parseConnectionEntries(line.text, node.connections, node.selected);
            !parsed) {
            return lineError(line.number, parsed.error());
        }
        // For example, "Connection: 3" followed by a line of two entries leaves 1 owed; a further
        // line of two entries makes 4 and is refused.
        if (node.connections.size() > announced_) {
            return lineError(line.number, "the connection list gives " +
                                              std::to_string(node.connections.size()) +
                                              " entries where " + std::to_string(announced_) +
                                              " were announced");
        }
        pendingEntries_ = announced_ - node.connections.size();
        return success();
    }

    Status shortConnectionList() {
        // The error points at the "Connection:" line, not at the line that broke the list off.
        const std::size_t given = codecs_.back().nodes.back().connections.size();
        pendingEntries_ = 0;
        return lineError(connectionLine_, "the connection list announces " +
                                              std::to_string(announced_) +
                                              " entries, the text gives " + std::to_string(given));
    }

    Status outsideNode(const Line& line) {
        // At most the line's first 20 characters are quoted.
        return lineError(line.number, "\"" + std::string(line.text.substr(0, 20)) +
                                          "\" outside a node (no \"Node\" line above)");
    }

    void openCodec(std::string_view name, std::size_t number) {
        Codec codec;
        codec.name = toValidText(name);
        codec.line = number;
        codec.controllerDevicePath = std::move(pending_.controllerPath);
        // An address from before the "Codec:" line counts only if it is from 0 to 15, as the
        // in-codec "Address:" check demands; otherwise the codec needs an "Address:" line of its
        // own.
        hasAddress_ = pending_.address && *pending_.address <= 15;
        codec.address = hasAddress_ ? *pending_.address : 0;
        // Clearing `pending_` keeps one boot loader header from reaching a later codec.
        pending_ = {};
        codecs_.push_back(std::move(codec));
        inCodec_ = true;
        hasVendorId_ = false;
        nodeIds_.clear();
    }

    Status closeCodec() {
        if (!inCodec_) {
            return success();
        }
        // The codec is marked closed before the checks, so a failing check never leaves it open.
        inCodec_ = false;
        const Codec& codec = codecs_.back();
        if (!hasAddress_) {
            return lineError(codec.line, "the codec has no \"Address:\" line");
        }
        if (!hasVendorId_) {
            return lineError(codec.line, "the codec has no \"Vendor Id:\" line");
        }
        // Both completions run only once the codec's last line has been read, because the text may
        // give the default amplifier caps after the nodes.
        addDefaultAmpCaps(codecs_.back());
        addDrivenDefaults(codecs_.back());
        return success();
    }

    // What a boot loader's dump says before its "Codec:" line.
    struct Pending {
        std::optional<std::string> controllerPath;
        std::optional<unsigned> address;
    };

    std::vector<Codec> codecs_;
    Pending pending_;
    bool inCodec_ = false;
    bool hasAddress_ = false;
    bool hasVendorId_ = false;
    std::unordered_set<NodeId> nodeIds_;
    // The entries the current connection list still owes; while this is above zero, only entry
    // lines are accepted.
    std::size_t pendingEntries_ = 0;
    // The count announced by the last "Connection:" line.
    std::size_t announced_ = 0;
    std::size_t connectionLine_ = 0;
    // Set by "In-driver Connection:" and cleared by the first line that is not an entry line.
    bool skipEntries_ = false;
};

}  // namespace

Result<std::vector<Codec>> readCodecs(std::string_view text) {
    // A text saved by some editors starts with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    CodecTextReader reader;
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        // A last line without '\n' is read as well; a final '\n' adds no empty line, since the
        // loop stops once the text is used up.
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A single NUL byte anywhere rejects the whole text.
        if (raw.find('\0') != std::string_view::npos) {
            return lineError(number, "a NUL byte: this is not a codec dump text");
        }
        if (Status status = reader.read(splitLine(raw, number)); !status) {
            return Error{status.error()};
        }
    }
    return reader.finish();
}

}  // namespace qv::codec
