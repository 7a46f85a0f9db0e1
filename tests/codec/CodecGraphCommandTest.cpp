/*
 * Tests drawing the codec graph, both through the quorvane codec graph command and directly
 * through drawCodecGraph, connectionInUse and resourceChains. fileText and count inspect what was
 * written; highlighted chains are counted by the colour "#d9480f" in the DOT text, once per node
 * and once per connection. Platform and layout files, plain or zlib-compressed, are written into
 * temporary folders to check which path map chains get highlighted and what the command reports
 * about them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "codec/CodecReader.h"
#include "codec/CodecTexts.h"
#include "codec/GraphDrawing.h"
#include "codec/NodeStyle.h"
#include "codec/ResourceChains.h"
#include "patch/Compression.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

namespace qv::test {
namespace {

// Reads the whole file in binary mode; the PNG check needs its leading bytes unchanged.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Searches again from one character past each match, so overlapping matches count: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& word) {
    std::size_t found = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++found;
    }
    return found;
}

TEST(CodecGraphCommand, WritesEachFormat) {
    TemporaryFolder folder;
    const std::string dump = codecFixture("handmade.txt").string();
    struct Case {
        const char* name;
        std::string start;
    };
    // Each format is chosen by the file extension, whatever its case ("graph.PNG" still gives
    // PNG). Each file is checked by its leading bytes: the XML declaration, the PNG signature, or
    // "digraph".
    const Case cases[] = {
        {"graph.svg", "<?xml"}, {"graph.PNG", "\x89PNG"}, {"graph.dot", "digraph"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = (folder / c.name).string();
        const CommandRun run = runQuorvane({"codec", "graph", dump, "-o", picture});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output,
                  "Wrote the graph of codec 0x10ec0887 at address 0 to " + picture + "\n");
        EXPECT_TRUE(fileText(picture).starts_with(c.start));
    }
    // The SVG carries the node labels as text, for example pin 0x14.
    EXPECT_NE(fileText(folder / "graph.svg").find("0x14"), std::string::npos);
    // An extension with no known format, here .jpg, is a usage error and writes no file; so is
    // leaving out -o.
    EXPECT_EQ(runQuorvane({"codec", "graph", dump, "-o", (folder / "graph.jpg").string()}).exitCode,
              2);
    EXPECT_FALSE(std::filesystem::exists(folder / "graph.jpg"));
    EXPECT_EQ(runQuorvane({"codec", "graph", dump}).exitCode, 2);
    // A dump that is not there is a usage error, as every missing file argument is.
    EXPECT_EQ(runQuorvane({"codec", "graph", (folder / "none.txt").string(), "-o",
                           (folder / "none.svg").string()})
                  .exitCode,
              2);
}

// The layout's text names the shapes, the bold selected connections and the highlights.
TEST(CodecGraphCommand, DrawsShapesSelectionsAndHighlightedChains) {
    // The handmade text holds one codec.
    const codec::Codec codec = codec::readCodecs(handmadeCodecText())->front();
    Result<codec::GraphPicture> picture =
        codec::drawCodecGraph(codec, codec::GraphFormat::Dot, {{0x14, 0x0c, 0x02}});
    ASSERT_TRUE(picture) << picture.error();
    // The small handmade graph is expected to need no simplification.
    EXPECT_FALSE(picture->simplification);
    const std::string* dot = &picture->bytes;
    // 0x14, 0x15 and 0x22 select one source each; 0x1e and 0x08 take their single ones.
    EXPECT_EQ(count(*dot, "style=bold"), 5u);
    for (const char* shape :
         {"shape=box,", "shape=box3d", "shape=ellipse", "shape=diamond", "shape=house"}) {
        EXPECT_NE(dot->find(shape), std::string::npos) << shape;
    }
    // Exactly one node of the fixture is drawn both filled and dashed.
    EXPECT_EQ(count(*dot, "filled,dashed"), 1u);
    EXPECT_EQ(count(*dot, "color=\"#d9480f\""), 5u);  // three nodes, two connections
    EXPECT_NE(dot->find("label=\"0x14\\nPin Complex\\nLine Out\\nGreen, Ext Rear\""),
              std::string::npos);
    // Drawings one after the other in one process, as the window makes them.
    EXPECT_TRUE(codec::drawCodecGraph(codec, codec::GraphFormat::Png));
    EXPECT_TRUE(codec::drawCodecGraph(codec, codec::GraphFormat::Svg));
}

// The connection a node takes its sound from: the selected one or the only one, never the
// selection of a pin used as an input, an input of a mixer summing several, nor the list of the
// widgets a power widget or volume knob controls.
TEST(CodecGraphCommand, TheConnectionInUseIsTheOneSoundFlowsIn) {
    const codec::Codec codec = codec::readCodecs(handmadeCodecText())->front();
    // Copies of fixture nodes are changed. The mic pin is given a selection among two connections,
    // and the output pin is given one connection with no selection mark.
    codec::Node micWithSelection = *codec::findNode(codec, 0x18);
    micWithSelection.connections = {0x0c, 0x0d};
    micWithSelection.selected = 1;
    codec::Node outputWithOne = *codec::findNode(codec, 0x14);
    outputWithOne.connections = {0x0c};
    outputWithOne.selected.reset();
    // Builds a bare node of a kind whose connection list names the widgets it controls, not sound
    // sources.
    const auto controlWidget = [](codec::NodeId nid, codec::NodeKind kind, codec::NodeId listed) {
        codec::Node widget;
        widget.nid = nid;
        widget.kind = kind;
        widget.connections = {listed};
        return widget;
    };
    const codec::Node power = controlWidget(0x19, codec::NodeKind::PowerWidget, 0x14);
    const codec::Node knob = controlWidget(0x21, codec::NodeKind::VolumeKnob, 0x02);
    struct Case {
        const codec::Node* node;
        std::optional<std::size_t> inUse;
    };
    // Each case gives the index into the node's connections that is expected to be in use, or
    // none.
    const Case cases[] = {
        {codec::findNode(codec, 0x14), 0u},            // output pin, "0x0c* 0x0d"
        {codec::findNode(codec, 0x15), 1u},            // headphone pin, "0x0c 0x0d*"
        {codec::findNode(codec, 0x1e), 0u},            // S/PDIF out pin, single "0x06"
        {codec::findNode(codec, 0x08), 0u},            // input converter, single "0x22"
        {codec::findNode(codec, 0x22), 0u},            // selector, "0x18* 0x0b"
        {codec::findNode(codec, 0x0b), std::nullopt},  // mixer of two
        {codec::findNode(codec, 0x02), std::nullopt},  // converter without connections
        {&micWithSelection, std::nullopt},
        {&outputWithOne, 0u},
        {&power, std::nullopt},
        {&knob, std::nullopt},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(codec::connectionInUse(*c.node), c.inUse) << codec::nodeIdText(c.node->nid);
    }

    // The mic pin with a selection is put into a copy of the codec; the bold count stays 5, so a
    // selection on an input pin draws no extra bold connection.
    codec::Codec drawn = codec;
    *std::ranges::find(drawn.nodes, 0x18, &codec::Node::nid) = micWithSelection;
    const Result<codec::GraphPicture> dot = codec::drawCodecGraph(drawn, codec::GraphFormat::Dot);
    ASSERT_TRUE(dot) << dot.error();
    EXPECT_EQ(count(dot->bytes, "style=bold"), 5u);
}

// A platform file as the driver ships it: a bare <dict>, an output chain 0x14 -> 0x0c -> 0x02
// and an input chain 0x08 -> 0x22 -> 0x18 in one path map.
const char* kPlatform =
    "<dict><key>PathMaps</key><array><dict><key>PathMapID</key><integer>1</integer>"
    "<key>PathMap</key><array>"
    "<array><array><array><dict><key>NodeID</key><integer>20</integer></dict>"
    "<dict><key>NodeID</key><integer>12</integer></dict>"
    "<dict><key>NodeID</key><integer>2</integer><key>Amp</key><dict/></dict></array></array></"
    "array>"
    "<array><array><array><dict><key>NodeID</key><integer>8</integer></dict>"
    "<dict><key>NodeID</key><integer>34</integer></dict>"
    "<dict><key>NodeID</key><integer>24</integer></dict></array></array></array>"
    "</array></dict></array></dict>\n";

// resourceChains is expected to give the same chains from a folder holding Platforms.xml, from a
// folder holding only Platforms.xml.zlib, and from the file itself. layout12.xml holds text that
// is no plist, and the reads still succeed.
TEST(CodecGraphCommand, HighlightsTheChainsOfResources) {
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "plain");
    std::filesystem::create_directories(folder / "compressed");
    std::filesystem::create_directories(folder / "none");
    std::ofstream(folder / "plain/Platforms.xml") << kPlatform;
    std::ofstream(folder / "plain/layout12.xml") << "not read";
    const plist::Data bytes(kPlatform, kPlatform + std::strlen(kPlatform));
    // The compressed file holds the raw bytes that zlibDeflate returns, written in binary mode.
    const plist::Data deflated = *compression::zlibDeflate(bytes);
    std::ofstream(folder / "compressed/Platforms.xml.zlib", std::ios::binary)
        .write(reinterpret_cast<const char*>(deflated.data()),
               static_cast<std::streamsize>(deflated.size()));
    // The NodeIDs 20, 12, 2 and 8, 34, 24 are 0x14, 0x0c, 0x02 and 0x08, 0x22, 0x18, in the order
    // the path map lists them.
    const std::vector<std::vector<codec::NodeId>> expected{{0x14, 0x0c, 0x02}, {0x08, 0x22, 0x18}};
    for (const char* resources : {"plain", "compressed", "plain/Platforms.xml"}) {
        SCOPED_TRACE(resources);
        Result<std::vector<std::vector<codec::NodeId>>> chains =
            codec::resourceChains(folder / resources);
        ASSERT_TRUE(chains) << chains.error();
        EXPECT_EQ(*chains, expected);
    }
    // A folder with no platform file gives an error, and the command then exits with 1.
    EXPECT_FALSE(codec::resourceChains(folder / "none"));

    const std::string dump = codecFixture("handmade.txt").string();
    const std::string picture = (folder / "graph.dot").string();
    EXPECT_EQ(runQuorvane({"codec", "graph", dump, "-o", picture, "--resources",
                           (folder / "plain").string()})
                  .exitCode,
              0);
    // Two chains of three nodes give six nodes, and their two connections each give four
    // connections, so the colour appears 10 times.
    EXPECT_EQ(count(fileText(picture), "color=\"#d9480f\""), 10u);  // six nodes, four connections
    EXPECT_EQ(runQuorvane({"codec", "graph", dump, "-o", picture, "--resources",
                           (folder / "none").string()})
                  .exitCode,
              1);
}

// A layout file naming one path map.
std::string layoutText(int pathMap) {
    // The CodecID is the handmade codec's vendor ID in decimal, the same number the codec's JSON
    // gives.
    return "<dict><key>LayoutID</key><integer>" + std::to_string(pathMap) +
           "</integer><key>PathMapRef</key><array><dict><key>CodecID</key><array><integer>"
           "283904135</integer></array><key>PathMapID</key><integer>" +
           std::to_string(pathMap) + "</integer></dict></array></dict>\n";
}

// A folder of several platform files highlights their union, and says so; --layout N highlights
// the chains of the path maps layout N names, from its own platform file.
TEST(CodecGraphCommand, HighlightsTheUnionOfPlatformFilesOrOneLayout) {
    TemporaryFolder folder;
    const std::filesystem::path several = folder / "several";
    std::filesystem::create_directories(several);
    std::ofstream(several / "Platforms1.xml") << kPlatform;
    // Path map 2: the output chain alone.
    std::string outputOnly = kPlatform;
    // 20 is the length of "<integer>1</integer>"; its first match is the PathMapID, which comes
    // before any NodeID integer.
    outputOnly.replace(outputOnly.find("<integer>1</integer>"), 20, "<integer>2</integer>");
    // Erases from the start of the input chain's array up to the closing tags, so path map 2 holds
    // only the output chain.
    outputOnly.erase(
        outputOnly.find("<array><array><array><dict><key>NodeID</key><integer>8<"),
        outputOnly.find("</array></dict></array></dict>") -
            outputOnly.find("<array><array><array><dict><key>NodeID</key><integer>8<"));
    std::ofstream(several / "Platforms2.xml") << outputOnly;
    std::ofstream(several / "layout1.xml") << layoutText(1);
    std::ofstream(several / "layout2.xml") << layoutText(2);
    // Layout 4 names path map 1, but the folder has neither Platforms4.xml nor Platforms.xml, so
    // which of the two platform files it goes with is not known.
    std::ofstream(several / "layout4.xml") << layoutText(1);
    // A folder of one platform file, Platforms.xml, which has no path map 9.
    const std::filesystem::path single = folder / "single";
    std::filesystem::create_directories(single);
    std::ofstream(single / "Platforms.xml") << kPlatform;
    std::ofstream(single / "layout1.xml") << layoutText(1);
    // Layout 9 names a path map that the only platform file lacks.
    std::ofstream(single / "layout9.xml") << layoutText(9);
    // Confirms that the replace above took effect.
    ASSERT_NE(outputOnly.find("<integer>2</integer>"), std::string::npos);

    const std::string dump = codecFixture("handmade.txt").string();
    const std::string picture = (folder / "graph.dot").string();
    // A folder of several platform files with no --layout highlights all of them and says so; a
    // folder of one platform file prints no such message.
    const std::string union_ =
        "Highlighted: the chains of all 2 platform files together "
        "(Platforms1.xml, Platforms2.xml); --layout N highlights one "
        "layout's\n";
    const struct {
        std::filesystem::path resources;
        std::vector<std::string> options;
        int exitCode;
        std::string said;
        // Highlighted nodes and connections.
        std::size_t highlighted;
    } cases[] = {
        {several, {}, 0, union_, 10},
        {single, {}, 0, "Wrote the graph", 10},
        {single,
         {"--layout", "1"},
         0,
         "Highlighted: the chains of layout 1 (" + (single / "layout1.xml").string() + ", " +
             (single / "Platforms.xml").string() + ")\n",
         10},
        {several,
         {"--layout", "1"},
         0,
         "Highlighted: the chains of layout 1 (" + (several / "layout1.xml").string() + ", " +
             (several / "Platforms1.xml").string() + ")\n",
         10},
        {several,
         {"--layout", "2"},
         0,
         "Highlighted: the chains of layout 2 (" + (several / "layout2.xml").string() + ", " +
             (several / "Platforms2.xml").string() + ")\n",
         5},
        {several,
         {"--layout", "3"},
         1,
         several.string() + " has no layout3.xml (or layout3.xml.zlib)",
         0},
        {several,
         {"--layout", "4"},
         1,
         several.string() + " holds 2 platform files and neither Platforms4.xml nor "
                            "Platforms.xml: which one layout 4 goes with is not known",
         0},
        {single,
         {"--layout", "9"},
         1,
         (single / "Platforms.xml").string() + " has no path map 9, which layout9.xml names",
         0},
    };
    for (const auto& c : cases) {
        // Removing the picture first means that a count can only come from this run's file.
        std::filesystem::remove(picture);
        std::vector<std::string> arguments{
            "codec", "graph", dump, "-o", picture, "--resources", c.resources.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // Standard error is merged into the output, so the messages the command writes there can
        // be matched.
        const CommandRun run = runQuorvane(arguments, {}, StandardError::InOutput);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.said << "\n" << run.output;
        // The union message must appear in the union case and in no other.
        EXPECT_EQ(run.output.find("Highlighted: the chains of all") != std::string::npos,
                  c.said == union_)
            << run.output;
        if (c.exitCode == 0) {
            EXPECT_EQ(count(fileText(picture), "color=\"#d9480f\""), c.highlighted) << c.said;
        }
    }
    // --layout with --resources naming a single platform file, not a folder, is a usage error.
    EXPECT_EQ(runQuorvane({"codec", "graph", dump, "-o", picture, "--resources",
                           (several / "Platforms1.xml").string(), "--layout", "1"})
                  .exitCode,
              2);
}

}  // namespace
}  // namespace qv::test
