/*
 * Tests readCodecs, which turns dump text into Codec values, using the handmade fixture and texts
 * made from it by edits. The edits give line-ending and indentation variants, a surrounding
 * report, the boot loader's form, an unreadable connection list, invalid text bytes, several
 * codecs, and malformed input. summary flattens a codec into one string without line numbers, so
 * variants can be compared directly; asBootLoaderDump and withoutSelections rewrite a kernel text
 * and a summary for the boot loader form. Every bad input is expected to come back as a Result
 * error naming a line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
#include <string>

#include "codec/CodecReader.h"
#include "codec/CodecTexts.h"

namespace qv::codec {
namespace {

using test::handmadeCodecText;
using test::hdmiCodecText;

// What a codec holds, without the line numbers that differ between variants of one text.
std::string summary(const Codec& codec) {
    // Header fields are joined with '|'; codec.line is left out because the variants shift lines,
    // for example the report wrapper adds lines in front.
    std::string text = codec.name + "|" + std::to_string(codec.address) + "|" +
                       std::to_string(codec.vendorId) + "|" + std::to_string(codec.subsystemId) +
                       "|" + std::to_string(codec.revisionId) + "\n";
    for (const Node& node : codec.nodes) {
        text += nodeIdText(node.nid) + " " + node.type + " " + std::to_string(node.wcaps) + " " +
                node.capsText;
        if (node.pinDefault) {
            text += " default " + std::to_string(node.pinDefault->raw);
        }
        // "-" stands for a missing amp, so an amp moving from input to output still changes the
        // summary.
        for (const auto& amp : {node.ampIn, node.ampOut}) {
            text +=
                amp ? " amp " + std::to_string(amp->steps) + "/" + std::to_string(amp->mute) : " -";
        }
        for (NodeId source : node.connections) {
            text += " " + nodeIdText(source);
        }
        // selected is an index into connections, printed as " *0" when the first entry is marked.
        text += node.selected ? " *" + std::to_string(*node.selected) : "";
        text += "\n";
    }
    return text;
}

TEST(CodecReader, ReadsTheHeaderAndEveryFieldOfANode) {
    Result<std::vector<Codec>> codecs = readCodecs(handmadeCodecText());
    ASSERT_TRUE(codecs) << codecs.error();
    ASSERT_EQ(codecs->size(), 1u);
    const Codec& codec = codecs->front();
    EXPECT_EQ(codec.name, "Quorvane Bench QC100");
    EXPECT_EQ(codec.address, 0u);
    EXPECT_EQ(codec.vendorId, 0x10ec0887u);
    EXPECT_EQ(codec.subsystemId, 0x1458a002u);
    EXPECT_EQ(codec.revisionId, 0x100302u);
    EXPECT_EQ(codec.line, 1u);
    ASSERT_EQ(codec.nodes.size(), 13u);

    const Node* pin = findNode(codec, 0x14);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->type, "Pin Complex");
    EXPECT_EQ(pin->kind, NodeKind::PinComplex);
    EXPECT_EQ(pin->wcaps, 0x40058du);
    EXPECT_EQ(pin->capsText, "Stereo Amp-Out");
    // AmpCaps is offset, steps, step size and mute, so the converter's {0x10, 0x2e, 0x03, true}
    // below matches the text "ofs=0x10, nsteps=0x2e, stepsize=0x03, mute=1".
    EXPECT_EQ(pin->ampOut, (AmpCaps{0, 0, 0, true}));
    EXPECT_FALSE(pin->ampIn);
    EXPECT_EQ(pin->pinCaps, 0x0001003eu);
    EXPECT_TRUE(pin->hasEapd());
    EXPECT_EQ(pin->eapd, 0x2u);
    ASSERT_TRUE(pin->pinDefault);
    EXPECT_EQ(pin->pinDefault->raw, 0x01014010u);
    EXPECT_EQ(pin->pinDefault->device, DefaultDevice::LineOut);
    // Colour and association are fields of the raw default value; the show table prints this pin
    // as Green with association 1.
    EXPECT_EQ(pin->pinDefault->color, 4);
    EXPECT_EQ(pin->pinDefault->association, 1);
    EXPECT_EQ(pin->connections, (std::vector<NodeId>{0x0c, 0x0d}));
    // Index 0 is 0x0c, the entry marked with '*' in the text.
    EXPECT_EQ(pin->selected, 0u);
    EXPECT_EQ(pin->line, 48u);

    const Node* adc = findNode(codec, 0x08);
    ASSERT_NE(adc, nullptr);
    EXPECT_EQ(adc->kind, NodeKind::AudioInput);
    EXPECT_EQ(adc->ampIn, (AmpCaps{0x10, 0x2e, 0x03, true}));
    EXPECT_EQ(adc->connections, (std::vector<NodeId>{0x22}));
    EXPECT_FALSE(adc->selected);
    EXPECT_TRUE(findNode(codec, 0x06)->isDigital());

    // Caps wider than their register fields come from a failed read: the amp is unknown.
    std::string garbled = handmadeCodecText();
    // 44 is the length of the replaced caps text; the new values are too wide for their fields.
    garbled.replace(garbled.find("ofs=0x10, nsteps=0x2e, stepsize=0x03, mute=1"), 44,
                    "ofs=0x887d7029, nsteps=0x8021795b, stepsize=0x100, mute=25");
    // The text still reads, and only that amp is dropped.
    EXPECT_FALSE(findNode(readCodecs(garbled)->front(), 0x08)->ampIn);
    EXPECT_EQ(findNode(codec, 0x20), nullptr);
}

// Every form a dump comes in reads to the same codec.
TEST(CodecReader, ReadsEveryVariantOfTheText) {
    const std::string base = handmadeCodecText();
    // Every variant must give this same summary as the unchanged fixture.
    const std::string expected = summary(readCodecs(base)->front());
    struct Variant {
        const char* name;
        std::function<std::string(const std::string&)> make;
    };
    const Variant variants[] = {
        {"CRLF line ends and trailing spaces",
         [](const std::string& text) {
             // Every line gets two trailing spaces and a CR before its LF.
             return std::regex_replace(text, std::regex("\n"), "  \r\n");
         }},
        {"one-space indentation and tabs",
         [](const std::string& text) {
             return std::regex_replace(std::regex_replace(text, std::regex("\n  "), "\n "),
                                       std::regex("\n     0x"), "\n\t0x");
         }},
        {"older kernel: \"Function Id\" line",
         [](const std::string& text) {
             // The older line keeps the function ID but loses the "AFG" prefix and the unsol part.
             return std::regex_replace(text, std::regex("AFG Function Id: 0x1 \\(unsol 1\\)"),
                                       "Function Id: 0x1");
         }},
        {"no function line at all",
         [](const std::string& text) {
             return std::regex_replace(text, std::regex("AFG Function Id[^\n]*\n"), "");
         }},
        {"first byte of the file lost", [](const std::string& text) { return text.substr(1); }},
        {"byte order mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
        {"lines the reader does not know, a blank line, wrapped amp values",
         [](const std::string& text) {
             // After the first Amp-In vals line, this inserts a continuation line of values, a
             // blank line and three kinds of lines the reader does not know. A node header line is
             // added in front and a Power-Map line at the end.
             std::string changed = std::regex_replace(
                 text, std::regex("(  Amp-In vals:  \\[0x80 0x80\\] \\[0x00 0x00\\]\n)"),
                 "$1[0x80 0x80] [0x80 0x80]\n\n  Processing caps: benign=0, ncoeff=0\n"
                 "  In-driver Connection: 1\n     0x0b\n  Power states:  D0 D3\n");
             return "State of AFG node 0x01:\n" + changed + "Power-Map: 0x01\n";
         }},
        {"no newline at the end",
         [](const std::string& text) { return text.substr(0, text.size() - 1); }},
        {"alsa-info report",
         [](const std::string& text) {
             // The report has its own "Address: 12" lines before the codec; the summary keeps
             // address 0, so these lines must not be taken as the codec's address.
             return "upload=true&script=true&cardinfo=\n!!################################\n"
                    "!!ALSA Information Script v 0.5.1\n!!Address: 12\n\nAddress: 12\n"
                    "!!HDA-Intel Codec information\n!!---------------------------\n"
                    "--startcollapse--\n\n" +
                    text +
                    "--endcollapse--\n\n!!ALSA Device nodes\n!!-----------------\n\n"
                    "crw-rw----+ 1 root audio 116, 2 Dec 12 20:00 /dev/snd/controlC0\n";
         }},
    };
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        Result<std::vector<Codec>> codecs = readCodecs(variant.make(base));
        ASSERT_TRUE(codecs) << codecs.error();
        ASSERT_EQ(codecs->size(), 1u);
        EXPECT_EQ(summary(codecs->front()), expected);
    }
}

// The kernel's text as a boot loader writes it: device path and hex address before "Codec:",
// the decimal ID beside the node number, upper-case hex, "Pin-ctls:" unindented, connection
// lists without a selected entry.
std::string asBootLoaderDump(const std::string& kernelText, const std::string& devicePath) {
    // The decimal address line is dropped here, and a hex "Address: 0x0" is added in front of the
    // text at the end.
    std::string text = std::regex_replace(kernelText, std::regex("Address: 0\n"), "");
    // Every '*' is removed, so the connection lists lose their selected entries; that is why the
    // summaries are compared through withoutSelections.
    text = std::regex_replace(text, std::regex("\\*"), "");
    text = std::regex_replace(text, std::regex("\n  Pin-ctls:"), "\nPin-ctls:");
    std::string out;
    std::smatch match;
    // Rewrites each node header, for example "Node 0x0c [" into "Node 0x0C (12) [": upper-case
    // hex, then the decimal ID in brackets.
    const std::regex node("Node 0x([0-9a-f]+) \\[");
    std::string::const_iterator at = text.begin();
    while (std::regex_search(at, text.cend(), match, node)) {
        std::string hex = match[1].str();
        const unsigned id = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
        std::ranges::transform(hex, hex.begin(), ::toupper);
        // Copies the text between matches unchanged, and then the rewritten header.
        out.append(at, match[0].first);
        out += "Node 0x" + hex + " (" + std::to_string(id) + ") [";
        at = match[0].second;
    }
    out.append(at, text.cend());
    // Upper-cases one wcaps value, so hex digits in caps appear in upper case too.
    out = std::regex_replace(out, std::regex("wcaps 0x41d"), "wcaps 0x41D");
    return "Device path: " + devicePath + "\nAddress: 0x0\n\n" + out;
}

std::string withoutSelections(const std::string& summaryText) {
    // Removes each " *N" from a summary, because the boot loader form marks no selection.
    return std::regex_replace(summaryText, std::regex(" \\*[0-9]+"), "");
}

TEST(CodecReader, ReadsTheBootLoadersDump) {
    const std::string base = handmadeCodecText();
    const std::string path =
        "PciRoot(0x0)/Pci(0x1F,0x3)/VenMsg(A9003FEB-D806-41DB-A491-5405FEEF46C3,00000000)";
    Result<std::vector<Codec>> codecs = readCodecs(asBootLoaderDump(base, path));
    ASSERT_TRUE(codecs) << codecs.error();
    ASSERT_EQ(codecs->size(), 1u);
    const Codec& codec = codecs->front();
    EXPECT_EQ(withoutSelections(summary(codec)),
              withoutSelections(summary(readCodecs(base)->front())));
    EXPECT_EQ(codec.controllerDevicePath, "PciRoot(0x0)/Pci(0x1F,0x3)");
    // The unindented Pin-ctls lines still set the pin controls of their nodes.
    EXPECT_EQ(findNode(codec, 0x15)->pinControl, 0xc0);
    EXPECT_EQ(findNode(codec, 0x18)->pinControl, 0x24);

    // Two codec files one after the other: each its own address and device path; a device path
    // of one node has no controller part.
    std::string second =
        asBootLoaderDump(base, "PciRoot(0x0)/Pci(0x1B,0x0)/Pci(0x0,0x0)/VenMsg(X)");
    // 12 is the length of "Address: 0x0".
    second.replace(second.find("Address: 0x0"), 12, "Address: 0x2");
    // The first file's device path is VenMsg(X) alone, so it has no controller part.
    codecs = readCodecs(asBootLoaderDump(base, "VenMsg(X)") + second);
    ASSERT_TRUE(codecs) << codecs.error();
    ASSERT_EQ(codecs->size(), 2u);
    EXPECT_FALSE(codecs->at(0).controllerDevicePath);
    EXPECT_EQ(codecs->at(1).address, 2u);
    EXPECT_EQ(codecs->at(1).controllerDevicePath, "PciRoot(0x0)/Pci(0x1B,0x0)/Pci(0x0,0x0)");
    // The kernel's own text has no device path.
    EXPECT_FALSE(readCodecs(base)->front().controllerDevicePath);
}

// The kernel prints its error for a connection list it could not read: that node has no
// connections and a warning names it; the file and its other codec read as they are.
TEST(CodecReader, TakesAnUnreadableConnectionListAsNone) {
    std::string text = handmadeCodecText();
    const std::string list = "Connection: 2\n     0x0c* 0x0d\n";
    // The connection list of 0x14 becomes the kernel's error value in place of its entries.
    text.replace(text.find(list), list.size(), "Connection: -22\n");
    Result<std::vector<Codec>> codecs = readCodecs(hdmiCodecText(3) + text);
    ASSERT_TRUE(codecs) << codecs.error();
    ASSERT_EQ(codecs->size(), 2u);
    // Warnings are kept per codec: the HDMI codec has none.
    EXPECT_TRUE(codecs->at(0).warnings.empty());
    const Codec& codec = codecs->at(1);
    EXPECT_TRUE(findNode(codec, 0x14)->connections.empty());
    EXPECT_FALSE(findNode(codec, 0x14)->selected);
    ASSERT_EQ(codec.warnings.size(), 1u);
    EXPECT_EQ(codec.warnings[0],
              "line 79: node 0x14 has no readable connection list (\"Connection: -22\", the "
              "kernel's error): taken as no connections");
    EXPECT_EQ(findNode(codec, 0x15)->connections, (std::vector<NodeId>{0x0c, 0x0d}));
}

// Bytes that are not UTF-8 and control characters in a name or a type become U+FFFD.
TEST(CodecReader, MakesNamesAndTypesValidText) {
    std::string text = handmadeCodecText();
    // 20 is the length of the name. Bytes 0xff and 0xfe and control character 0x01 each become
    // U+FFFD (EF BF BD), while the valid two-byte é stays.
    text.replace(text.find("Quorvane Bench QC100"), 20, "Quorvane \xff\xfe Bench\x01 \xc3\xa9");
    // 16 is the length of "[Audio Selector]"; the cut-short sequence \xe2\x82 becomes two U+FFFD,
    // one per byte.
    text.replace(text.find("[Audio Selector]"), 16, "[Audio \xe2\x82 Selector]");
    Result<std::vector<Codec>> codecs = readCodecs(text);
    ASSERT_TRUE(codecs) << codecs.error();
    EXPECT_EQ(codecs->front().name, "Quorvane \xef\xbf\xbd\xef\xbf\xbd Bench\xef\xbf\xbd \xc3\xa9");
    // The selector is found by the ends of its type, since its middle bytes have changed.
    const auto selector = std::ranges::find_if(codecs->front().nodes, [](const Node& node) {
        return node.type.starts_with("Audio ") && node.type.ends_with(" Selector");
    });
    ASSERT_NE(selector, codecs->front().nodes.end());
    EXPECT_EQ(selector->type, "Audio \xef\xbf\xbd\xef\xbf\xbd Selector");
}

TEST(CodecReader, ReadsSeveralCodecsInTextOrder) {
    const std::string text = hdmiCodecText(3) + handmadeCodecText() + hdmiCodecText(0);
    Result<std::vector<Codec>> codecs = readCodecs(text);
    ASSERT_TRUE(codecs) << codecs.error();
    ASSERT_EQ(codecs->size(), 3u);
    EXPECT_EQ(codecs->at(0).address, 3u);
    EXPECT_EQ(codecs->at(0).name, "Quorvane Bench HDMI");
    EXPECT_EQ(codecs->at(1).name, "Quorvane Bench QC100");
    EXPECT_EQ(codecs->at(1).line, 20u);
    EXPECT_EQ(codecs->at(2).address, 0u);
    const Node* hdmiPin = findNode(codecs->at(0), 0x05);
    ASSERT_NE(hdmiPin, nullptr);
    EXPECT_EQ(hdmiPin->connections, (std::vector<NodeId>{0x02}));
    EXPECT_EQ(hdmiPin->selected, 0u);
}

// Each malformed form names its line; none of them throws, crashes or loops.
TEST(CodecReader, RefusesMalformedTextsNamingTheLine) {
    const std::string base = handmadeCodecText();
    // Only the first match is replaced.
    auto replace = [&base](const std::string& from, const std::string& to) {
        std::string text = base;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"empty text", "", "no codec in the text"},
        {"text without a codec", "hello\nworld\n", "no codec in the text"},
        {"node before any codec", "Node 0x02 [Audio Output] wcaps 0x41d: Stereo\n" + base,
         "line 1: a node outside a codec"},
        {"node number not hexadecimal", replace("Node 0x03 [", "Node 0xZ3 ["),
         "line 20: the node number \"0xZ3\""},
        {"node number without 0x", replace("Node 0x03 [", "Node 03 ["),
         "line 20: the node number \"03\""},
        {"node type without brackets",
         replace("Node 0x03 [Audio Output]", "Node 0x03 Audio Output"),
         "line 20: the node line lacks its bracketed type"},
        {"node without wcaps",
         replace("Node 0x03 [Audio Output] wcaps 0x41d", "Node 0x03 [Audio Output]"),
         "line 20: the node line lacks \"wcaps\""},
        {"wcaps not hexadecimal",
         replace("wcaps 0x41d: Stereo Amp-Out\n  Amp-Out caps: ofs=0x40",
                 "wcaps 0xqq: Stereo Amp-Out\n  Amp-Out caps: ofs=0x40"),
         "line 16: the widget caps \"0xqq\""},
        {"node number past 0xff", replace("Node 0x03 [", "Node 0x103 ["),
         "line 20: the node number \"0x103\""},
        {"connection entry past 0xff", replace("0x0c* 0x0d", "0x0c* 0x100"),
         "line 61: the connection entry \"0x100\""},
        {"connection count past 255",
         replace("Connection: 2\n     0x0c* 0x0d", "Connection: 256\n     0x0c* 0x0d"),
         "line 60: the connection count \"256\""},
        {"node described twice", replace("Node 0x03 [", "Node 0x02 ["),
         "line 20: the codec describes node 0x02 twice"},
        {"address past 15", replace("Address: 0", "Address: 16"),
         "line 2: the codec address \"16\""},
        {"address not a number", replace("Address: 0", "Address: zero"),
         "line 2: the codec address \"zero\""},
        {"codec ID not hexadecimal", replace("Vendor Id: 0x10ec0887", "Vendor Id: 0x10ec08g7"),
         "line 4: the Vendor Id \"0x10ec08g7\""},
        {"codec ID past 32 bits", replace("Vendor Id: 0x10ec0887", "Vendor Id: 0x110ec0887"),
         "line 4: the Vendor Id"},
        {"no address", replace("Address: 0\n", ""), "line 1: the codec has no \"Address:\" line"},
        {"no codec ID", replace("Vendor Id: 0x10ec0887\n", ""),
         "line 1: the codec has no \"Vendor Id:\" line"},
        {"pin default not hexadecimal", replace("Pin Default 0x01014010", "Pin Default 0x0101401x"),
         "line 55: the pin default \"0x0101401x\""},
        {"pin caps not hexadecimal", replace("Pincap 0x0001003e", "Pincap IN OUT"),
         "line 53: the pin caps \"IN\""},
        {"EAPD not hexadecimal", replace("EAPD 0x2:", "EAPD 0xw:"), "line 54: the EAPD value"},
        {"amp caps lacking a field", replace("ofs=0x10, nsteps=0x2e,", "ofs=0x10,"),
         "line 28: the amplifier caps lack \"nsteps=\""},
        {"amp caps value not hexadecimal",
         replace("ofs=0x10, nsteps=0x2e,", "ofs=0x10, nsteps=0x2g,"),
         "line 28: the amplifier caps value \"nsteps=0x2g\""},
        {"connection list shorter than announced",
         replace("Connection: 2\n     0x0c* 0x0d", "Connection: 3\n     0x0c* 0x0d"),
         "line 60: the connection list announces 3 entries, the text gives 2"},
        {"connection list missing at the end",
         base + "Node 0x23 [Audio Mixer] wcaps 0x20010b: Stereo\n  Connection: 1\n",
         "line 104: the connection list announces 1 entries, the text gives 0"},
        {"connection list longer than announced",
         replace("Connection: 2\n     0x0c* 0x0d", "Connection: 1\n     0x0c* 0x0d"),
         "line 61: the connection list gives 2 entries where 1 were announced"},
        {"connection entry not hexadecimal", replace("0x0c* 0x0d", "0x0c* 0x0r"),
         "line 61: the connection entry \"0x0r\""},
        {"two selected entries", replace("0x0c* 0x0d", "0x0c* 0x0d*"),
         "line 61: the connection list marks two entries as selected"},
        {"connection count not a number",
         replace("Connection: 2\n     0x0c* 0x0d", "Connection: two\n     0x0c* 0x0d"),
         "line 60: the connection count \"two\""},
        {"pin default before any node",
         replace("Node 0x02 [", "  Pin Default 0x01014010\nNode 0x02 ["),
         "line 16: \"Pin Default 0x010140\" outside a node"},
        {"NUL byte", replace("Codec: Quorvane", std::string("Codec: Quor\0vane", 16)),
         "line 1: a NUL byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::vector<Codec>> codecs = readCodecs(c.text);
        ASSERT_FALSE(codecs);
        EXPECT_EQ(codecs.error().substr(0, c.error.size()), c.error) << codecs.error();
    }
}

}  // namespace
}  // namespace qv::codec
