/*
 * Runs the quorvane command line on codec dumps written into temporary folders and checks exit
 * codes, the text it prints and the files it writes. The dumps cover an HDMI-only codec, a laptop
 * codec renamed with bytes that are not UTF-8, one prefixed with a boot loader's header, one moved
 * to another address, one with an unreadable connection list and a generated dense one. Several
 * tests chain commands: `codec resources` writes Platforms.xml, a layout file and Info.plist,
 * which a later `codec verify` reads back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/CodecTexts.h"
#include "codec/LaptopCodec.h"
#include "platform/Files.h"
#include "platform/Utf8.h"
#include "plist/Codec.h"
#include "samplebundle/DenseCodecDump.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

// `codec resources`, `codec verify` and `codec graph` on the dumps users bring, the boot
// loader's and hostile ones among them.
namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Writes in binary mode so the dump's bytes, invalid ones included, reach the file unchanged, and
// returns the path as text for the command's arguments.
std::string writeText(const TemporaryFolder& folder, const char* name, const std::string& text) {
    const fs::path path = folder / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command reads the file.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

std::size_t lineCount(const std::string& text) {
    // Counts newline characters, so a last line without one is not counted.
    return static_cast<std::size_t>(std::ranges::count(text, '\n'));
}

TEST(CodecResourcesCommand, RefusesACodecWithoutAnAnalogPinAndWritesNothing) {
    TemporaryFolder folder;
    // The HDMI codec has a digital pin only; the address 3 given here must reappear in the
    // refusal.
    const std::string dump = writeText(folder, "hdmi.txt", hdmiCodecText(3));
    const fs::path out = folder / "out";
    const CommandRun run =
        runQuorvane({"codec", "resources", dump, "--layout", "7", "-o", out.string()}, {},
                    StandardError::InOutput);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("quorvane codec resources: Intel Cougar Point at address 3 has "
                              "no wired analog pin"),
              std::string::npos)
        << run.output;
    // Refusing happens before anything is written, so not even the output folder is created.
    EXPECT_FALSE(fs::exists(out));
}

// A file that cannot be put in place (a folder has its name) fails the command: none of the
// three files, nor their temporary copies, stay behind.
TEST(CodecResourcesCommand, AFailureLeavesNothingOfItself) {
    TemporaryFolder folder;
    const std::string dump =
        writeText(folder, "laptop.txt", std::string(codec::test::kLaptopCodecText));
    const fs::path out = folder / "out";
    // A folder named Info.plist stands where that file must go, so putting it in place fails.
    fs::create_directories(out / "Info.plist");
    const CommandRun run =
        runQuorvane({"codec", "resources", dump, "--layout", "7", "-o", out.string()});
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) {
        left.push_back(entry.path().filename().string());
    }
    // Only the blocking folder is left: Platforms.xml, layout7.xml and any temporary copies are
    // all removed.
    EXPECT_EQ(left, std::vector<std::string>{"Info.plist"});
    // The command must not have written into the folder that blocked it either.
    EXPECT_TRUE(fs::is_empty(out / "Info.plist"));
}

TEST(CodecResourcesCommand, HelpSaysWhatItWrites) {
    const CommandRun run = runQuorvane({"codec", "resources", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("Platforms.xml with one path map"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("replaced by the codec's one path map"), std::string::npos)
        << run.output;
    // Help must not suggest that other Platforms.xml entries are kept.
    EXPECT_EQ(run.output.find("Keep the other entries"), std::string::npos) << run.output;
}

// A codec name that is not UTF-8 ends up as valid text in every file written: three property
// lists that parse and an SVG.
TEST(CodecResourcesCommand, NamesThatAreNotTextBecomeValidText) {
    TemporaryFolder folder;
    std::string text(codec::test::kLaptopCodecText);
    // 19 is the length of "Quorvane Test LC200"; the new name holds bytes that are not UTF-8 plus
    // <, > and &, which markup must escape.
    text.replace(text.find("Quorvane Test LC200"), 19, "Quorvane \xff\x01 <LC200> &");
    const std::string dump = writeText(folder, "odd.txt", text);
    const fs::path out = folder / "out";
    const CommandRun run =
        runQuorvane({"codec", "resources", dump, "--layout", "7", "-o", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"Platforms.xml", "layout7.xml", "Info.plist"}) {
        SCOPED_TRACE(name);
        auto bytes = files::readBytes(out / name);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(isValidUtf8(std::string(bytes->begin(), bytes->end())));
        // Each written file must parse as a property list, so the escaping of <, > and & is
        // checked here too.
        EXPECT_TRUE(plist::parse(*bytes));
    }
    auto info = plist::readDictionary(out / "Info.plist");
    ASSERT_TRUE(info);
    const auto& entry = *info->dict("IOKitPersonalities")
                             ->dict("HDA Hardware Config Resource")
                             ->array("HDAConfigDefault")
                             ->at(0)
                             .dict();
    // The bytes 0xff and 0x01 each come out as U+FFFD; <, > and & read back as they were once the
    // list is parsed, and ", layout 7" is appended.
    EXPECT_EQ(*entry.string("Codec"), "Quorvane \xef\xbf\xbd\xef\xbf\xbd <LC200> &, layout 7");
    EXPECT_TRUE(*entry.find("WakeVerbReinit")->boolean());

    const fs::path svg = folder / "odd.svg";
    // The graph command reads the same dump, so the SVG is a second place the name is written.
    ASSERT_EQ(runQuorvane({"codec", "graph", dump, "-o", svg.string()}).exitCode, 0);
    auto picture = files::readBytes(svg);
    ASSERT_TRUE(picture);
    const std::string drawn(picture->begin(), picture->end());
    EXPECT_TRUE(isValidUtf8(drawn));
    // In the SVG the name keeps its replacement characters and has <, > and & written as entities.
    EXPECT_NE(drawn.find("Quorvane \xef\xbf\xbd\xef\xbf\xbd &lt;LC200&gt; &amp;"),
              std::string::npos);
}

// A boot loader's dump end to end: shown with its controller, resources that pass the check.
TEST(CodecResourcesCommand, TakesTheBootLoadersDump) {
    TemporaryFolder folder;
    std::string text(codec::test::kLaptopCodecText);
    // 11 is the length of "Address: 0\n"; the decimal address line is dropped because the
    // prepended header gives it as 0x0.
    text.replace(text.find("Address: 0\n"), 11, "");
    text =
        "Device path: PciRoot(0x0)/Pci(0x1F,0x3)/VenMsg(A9003FEB-D806-41DB-A491-"
        "5405FEEF46C3,00000000)\nAddress: 0x0\n\n" +
        text;
    const std::string dump = writeText(folder, "Codec0.txt", text);
    const CommandRun show = runQuorvane({"codec", "show", dump});
    EXPECT_EQ(show.exitCode, 0);
    // The controller is taken from the header's device path with its last VenMsg node left off.
    EXPECT_NE(show.output.find("Controller: PciRoot(0x0)/Pci(0x1F,0x3) (the dump's device "
                               "path)\n"),
              std::string::npos)
        << show.output;
    EXPECT_NE(show.output.find("0x19*  0x411111f0"), std::string::npos) << show.output;
    // The pin default 0x01a10080 shown here is not the 0x411111f0 the dump gives pin 0x19.
    EXPECT_NE(show.output.find("  0x19 Pin-ctls 0x24: a mic jack, given the pin default "
                               "0x01a10080\n"),
              std::string::npos)
        << show.output;
    EXPECT_NE(show.output.find("0x12 Mic, Int N/A, Unknown: 0x09 -> 0x22 -> 0x12 (Audio Input)"),
              std::string::npos)
        << show.output;
    // Pin 0x1b's Pincap is 0x00000000, so it gets no device.
    EXPECT_NE(show.output.find("0x1b Line Out, Ext Rear, Green: no device: its pin caps allow "
                               "neither output nor input"),
              std::string::npos)
        << show.output;

    const fs::path out = folder / "out";
    ASSERT_EQ(
        runQuorvane({"codec", "resources", dump, "--layout", "3", "-o", out.string()}).exitCode, 0);
    const CommandRun verify =
        runQuorvane({"codec", "verify", dump, (out / "Platforms.xml").string(),
                     (out / "layout3.xml").string(), (out / "Info.plist").string()});
    EXPECT_EQ(verify.exitCode, 0) << verify.output;
    // The resources made from this dump must pass verification without a single error or warning.
    EXPECT_NE(verify.output.find("0 errors, 0 warnings"), std::string::npos) << verify.output;
}

// Resources made for address 0, checked against the same codec at address 2: every verb is
// wrong in the same way, and that is one line.
TEST(CodecVerifyCommand, GroupsARepeatedProblem) {
    TemporaryFolder folder;
    const std::string dump =
        writeText(folder, "a0.txt", std::string(codec::test::kLaptopCodecText));
    std::string moved(codec::test::kLaptopCodecText);
    // 10 is the length of "Address: 0"; only the address changes, so every verb carries the wrong
    // codec address.
    moved.replace(moved.find("Address: 0"), 10, "Address: 2");
    const std::string other = writeText(folder, "a2.txt", moved);
    const fs::path out = folder / "out";
    ASSERT_EQ(
        runQuorvane({"codec", "resources", dump, "--layout", "3", "-o", out.string()}).exitCode, 0);
    const CommandRun verify =
        runQuorvane({"codec", "verify", other, (out / "Info.plist").string()});
    EXPECT_EQ(verify.exitCode, 1);
    // One line names all 32 verbs and the seven nodes they touch instead of one line per verb.
    EXPECT_NE(verify.output.find("error: Info.plist: HDAConfigDefault[0].ConfigData, 32 verbs, "
                                 "nodes 0x12 0x14 0x15 0x18 0x19 0x1a 0x1b: for the codec at "
                                 "address 0; this codec is at address 2\n"),
              std::string::npos)
        << verify.output;
    EXPECT_NE(verify.output.find("36 errors, 0 warnings"), std::string::npos) << verify.output;
    // 36 errors are counted, yet the whole output is four lines, so the repeated address error was
    // grouped.
    EXPECT_EQ(lineCount(verify.output), 4u) << verify.output;
}

// A connection list the kernel could not read is a warning on standard error, not a refusal.
TEST(CodecResourcesCommand, WarnsOfAnUnreadableConnectionList) {
    TemporaryFolder folder;
    std::string text(codec::test::kLaptopCodecText);
    text += "Node 0x24 [Vendor Defined Widget] wcaps 0xf00000: Mono\n  Connection: -22\n";
    const std::string dump = writeText(folder, "knob.txt", text);
    const CommandRun run =
        runQuorvane({"codec", "resources", dump, "--layout", "3", "-o", (folder / "out").string()},
                    {}, StandardError::InOutput);
    // The unreadable list only warns; the command still succeeds.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("knob.txt, line 92: node 0x24 has no readable connection list"),
              std::string::npos)
        << run.output;
}

// A dump of 250 nodes whose mixers take every other node: every command ends, and the graph
// is drawn with only the pins' paths, saying so.
TEST(CodecGraphCommand, SimplifiesAGraphTooBigToLayOut) {
    TemporaryFolder folder;
    const std::string dump = writeText(folder, "dense.txt", sample::denseCodecText(250));
    const fs::path svg = folder / "dense.svg";
    const CommandRun graph = runQuorvane({"codec", "graph", dump, "-o", svg.string()});
    EXPECT_EQ(graph.exitCode, 0);
    // The dense dump is too big to lay out whole, so the SVG shows only the pins' paths and says
    // so.
    EXPECT_NE(graph.output.find("Simplified: the codec graph has 54816 connections"),
              std::string::npos)
        << graph.output;
    EXPECT_TRUE(fs::exists(svg));
    // Showing as JSON must also finish on the dense dump.
    EXPECT_EQ(runQuorvane({"codec", "show", dump, "--json"}).exitCode, 0);
    const fs::path out = folder / "out";
    ASSERT_EQ(
        runQuorvane({"codec", "resources", dump, "--layout", "3", "-o", out.string()}).exitCode, 0);
    // Resources made from the dense dump must then pass verification against it.
    EXPECT_EQ(runQuorvane({"codec", "verify", dump, (out / "Platforms.xml").string(),
                           (out / "layout3.xml").string(), (out / "Info.plist").string()})
                  .exitCode,
              0);
}

}  // namespace
}  // namespace qv::test
