/*
 * Drives the codec resources, verify and fit commands, and a patch run built from a dump, through
 * the program's command line. The input is a small laptop codec dump written to a temporary
 * folder. The resources test writes files and then hands them to verify, so it relies on the two
 * commands agreeing on file formats. The patch test inflates the files the run builds into its
 * dummy kext and checks the dump's pins in them. Commands that read the catalogue get a temporary
 * HOME that has a Desktop folder, plus empty XDG variables, through environment().
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "patch/Compression.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "samplebundle/SampleBundle.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

// The codec dump's resources and their check from the command line, and a patch run from a
// dump end to end.
namespace {

namespace fs = std::filesystem;
using qv::test::runQuorvane;

// A laptop codec: a speaker with EAPD and a mic jack, each with its own converter.
const char* const kDump = R"(Codec: Realtek ALC269
Address: 0
Vendor Id: 0x10ec0269
Subsystem Id: 0x10431234
Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out
  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0
Node 0x08 [Audio Input] wcaps 0x10051b: Stereo Amp-In
  Amp-In caps: ofs=0x0b, nsteps=0x1f, stepsize=0x05, mute=1
  Connection: 1
     0x18
Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out
  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Pincap 0x00010014: OUT EAPD Detect
  EAPD 0x2: EAPD
  Pin Default 0x90170110: [Fixed] Speaker at Int N/A
  Connection: 1
     0x02
Node 0x18 [Pin Complex] wcaps 0x40008b: Stereo Amp-In
  Pincap 0x00003724: IN Detect
  Pin Default 0x02a11030: [Jack] Mic at Ext Front
)";

struct CodecDumpCommands : ::testing::Test {
    qv::test::TemporaryFolder root;
    fs::path dump = root / "codec.txt";

    void SetUp() override { std::ofstream(dump) << kDump; }

    // Makes the folders on each call, so a test can call it inline. The XDG variables are set
    // empty rather than inherited.
    std::vector<std::string> environment() {
        fs::create_directories(root / "home/Desktop");
        return {"HOME=" + (root / "home").string(), "XDG_CONFIG_HOME=", "XDG_DATA_HOME="};
    }
};

TEST_F(CodecDumpCommands, ResourcesPassTheCheckAndAFaultFails) {
    const fs::path out = root / "res";
    // Writes the platform file, the layout and the Info.plist that verify then takes, in that
    // order, after the dump.
    const auto written =
        runQuorvane({"codec", "resources", dump.string(), "--layout", "12", "-o", out.string()});
    ASSERT_EQ(written.exitCode, 0) << written.output;
    const std::vector<std::string> files = {(out / "Platforms.xml").string(),
                                            (out / "layout12.xml").string(),
                                            (out / "Info.plist").string()};
    std::vector<std::string> verify = {"codec", "verify", dump.string()};
    verify.insert(verify.end(), files.begin(), files.end());
    const auto clean = runQuorvane(verify);
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    // The summary must report no finding of either level.
    EXPECT_NE(clean.output.find("0 errors, 0 warnings"), std::string::npos) << clean.output;

    // The layout, compressed, names another codec.
    auto layout = qv::plist::readDictionary(out / "layout12.xml");
    ASSERT_TRUE(layout.ok());
    (*layout->array("PathMapRef"))[0].dict()->set("CodecID", qv::plist::Array{283904136});
    const qv::plist::Data xml = *qv::plist::serialize(*layout);
    // The changed layout is written compressed next to the original. verify then reports the fault
    // under the .zlib file's name, which shows that it reads compressed files.
    ASSERT_TRUE(qv::files::writeBytesAtomically(out / "layout12.xml.zlib",
                                                *qv::compression::zlibDeflate(xml)));
    verify.back() = (out / "layout12.xml.zlib").string();
    const auto faulty = runQuorvane(verify);
    EXPECT_EQ(faulty.exitCode, 1);
    EXPECT_NE(faulty.output.find("error: layout12.xml.zlib: PathMapRef: no entry's CodecID lists "
                                 "this codec (0x10ec0269"),
              std::string::npos)
        << faulty.output;
}

TEST_F(CodecDumpCommands, VerifiesACatalogueEntryAsARunWritesIt) {
    const auto run = runQuorvane(
        {"codec", "verify", dump.string(), "--entry", "Realtek ALC269", "--layout", "3"},
        environment());
    // The catalogue's entry is made for another board: the check runs and says where.
    EXPECT_NE(run.output.find("error: "), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 1);
    // Another layout of the same entry also ends in exit 1.
    const auto wrongLayout = runQuorvane(
        {"codec", "verify", dump.string(), "--entry", "Realtek ALC269", "--layout", "5"},
        environment());
    EXPECT_EQ(wrongLayout.exitCode, 1);
}

// --entry takes what patch --desktop and --laptop take: the whole name or the model alone, in
// any case. A name that stands for no entry is a usage error that lists the near names.
TEST_F(CodecDumpCommands, VerifyTakesAnEntryAsPatchNamesIt) {
    // Exit 1 means the entry was found and its check reported errors. Exit 2 means the name
    // matched no entry: near names are listed when some are close, and otherwise the message
    // points to the list command.
    const struct {
        const char* given;
        int exitCode;
        const char* said;
    } cases[] = {
        {"Realtek ALC269", 1, "The catalogue entry \"Realtek ALC269\", layout 3\n"},
        {"ALC269", 1, "The catalogue entry \"Realtek ALC269\", layout 3\n"},
        {"alc269", 1, "The catalogue entry \"Realtek ALC269\", layout 3\n"},
        {"ALC2699", 2,
         "quorvane codec verify: the catalogue has no entry \"ALC2699\"; near names: "
         "\"Realtek ALC269\""},
        {"Realtek ALC26", 2, "\"Realtek ALC269\""},
        {"Nothing Like It", 2,
         "quorvane codec verify: the catalogue has no entry \"Nothing Like It\" (quorvane list "
         "shows them all)\n"},
    };
    for (const auto& c : cases) {
        const auto run =
            runQuorvane({"codec", "verify", dump.string(), "--entry", c.given, "--layout", "3"},
                        environment(), qv::test::StandardError::InOutput);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.given << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.given << "\n" << run.output;
        // The check runs for an entry found, and nothing is checked for none.
        EXPECT_EQ(run.output.find("codec ID 0x10ec0269 at address 0") != std::string::npos,
                  c.exitCode == 1)
            << run.output;
    }
}

// No layout of the catalogue fits a board whose codec has none of the entries' chains: exit 1,
// and the last lines name the ways to resources made for the board and the AppleALC route; a
// missing dump is a usage error.
TEST_F(CodecDumpCommands, FitSaysWhenNoLayoutFits) {
    const auto run = runQuorvane({"codec", "fit", dump.string()}, environment());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // Each entry tried is shown under the option it would be patched with, --laptop here, followed
    // by its layouts.
    EXPECT_NE(run.output.find("--laptop \"Realtek ALC269\":\n  layout 3: "), std::string::npos)
        << run.output;
    const std::string last = run.output.substr(run.output.find("No layout of the catalogue fits"));
    EXPECT_NE(last.find("quorvane codec resources " + dump.string()), std::string::npos) << last;
    EXPECT_NE(last.find("quorvane patch --codec-dump " + dump.string()), std::string::npos) << last;
    EXPECT_NE(last.find("On macOS 11 and later, AppleALC is the usual route"), std::string::npos)
        << last;
    EXPECT_NE(last.find("quorvane codec fit " + dump.string() + " --applealc APPLEALC/Resources"),
              std::string::npos)
        << last;

    const auto json = runQuorvane({"codec", "fit", dump.string(), "--json"}, environment());
    EXPECT_EQ(json.exitCode, 1);
    // In JSON, no fit is shown as a null best, and the entries tried are still listed.
    EXPECT_NE(json.output.find("\"best\": null"), std::string::npos) << json.output;
    EXPECT_NE(json.output.find("\"name\": \"Realtek ALC269\""), std::string::npos);

    // A dump that does not exist exits 2.
    EXPECT_EQ(runQuorvane({"codec", "fit", (root / "missing.txt").string()}).exitCode, 2);
}

// A real board of a catalogue model: the entry's layout that fits is named, with the command.
TEST_F(CodecDumpCommands, FitNamesTheLayoutForARealBoard) {
    // The real dump sits outside the source tree. Without it the test is skipped rather than
    // failed.
    const fs::path board =
        fs::path(QV_SOURCE_DIR) / "../shared/codec-dumps/catalogue-codecs/alc892-asus-m488td-v.txt";
    if (!fs::exists(board)) {
        GTEST_SKIP() << "no ../shared/codec-dumps beside the source tree: no real board to fit";
    }
    const auto run = runQuorvane({"codec", "fit", board.string()}, environment());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("layout 7: fits, routes 8 of the 8 wired analog pins"),
              std::string::npos)
        << run.output;
    // The best line uses the entry's --desktop option, and the patch command to run follows it.
    EXPECT_NE(run.output.find("Best: --desktop \"Realtek ALC892\" layout 7: "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Patch with: quorvane patch --desktop \"Realtek ALC892\" --layout 7"),
              std::string::npos)
        << run.output;
}

TEST_F(CodecDumpCommands, PatchFromADumpBuildsItsResourcesIntoTheRun) {
    // A sample AppleHDA bundle is written as the kext to patch.
    const fs::path bundle = root / "source/AppleHDA.kext";
    fs::create_directories(bundle.parent_path());
    ASSERT_TRUE(qv::sample::writeBundle(bundle, qv::sample::BundleOptions{}).ok());
    const fs::path output = root / "results";
    const auto run = runQuorvane({"patch", "--kext", bundle.string(), "--codec-dump", dump.string(),
                                  "--layout", "12", "--output", output.string()},
                                 environment());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Resources of the codec dump built for layout 12!"),
              std::string::npos)
        << run.output;

    // The results are laid out by codec ID and then a version folder, and the files sit in the
    // dummy kext's Contents.
    const fs::path dummy = output / "10ec0269/2.4.1fc1/Clover/aDummyHDA.kext/Contents";
    // Reads one compressed resource, inflates it and parses it. Each failing step falls back to an
    // empty value, and only a failed read is recorded as a test failure.
    auto inflated = [&](const fs::path& file) {
        auto bytes = qv::files::readBytes(dummy / "Resources" / file);
        EXPECT_TRUE(bytes.ok()) << file;
        auto plain = qv::compression::zlibInflate(bytes.ok() ? *bytes : qv::plist::Data{});
        auto value = qv::plist::parse(plain.value_or(qv::plist::Data{}));
        return value.ok() && value->dict() ? *value->dict() : qv::plist::Dictionary{};
    };
    const qv::plist::Dictionary layout = inflated("layout12.xml.zlib");
    // The layout's first path map reference carries the dump's codec ID, the speaker as its output
    // and the mic as its input.
    const auto& reference = *(*layout.array("PathMapRef"))[0].dict();
    EXPECT_EQ(*reference.array("CodecID"), (qv::plist::Array{0x10ec0269}));
    EXPECT_EQ(*reference.array("Outputs"), (qv::plist::Array{"IntSpeaker"}));
    EXPECT_EQ(*reference.array("Inputs"), (qv::plist::Array{"ExtMic"}));
    // The driver's platform file keeps its other entries around the dump's path map.
    const qv::plist::Dictionary platforms = inflated("Platforms.xml.zlib");
    EXPECT_TRUE(platforms.contains("CommonPeripheralDSP"));
    // The platform file holds exactly one path map, the one made from the dump.
    EXPECT_EQ(platforms.array("PathMaps")->size(), 1u);

    auto info = qv::plist::readDictionary(dummy / "Info.plist");
    ASSERT_TRUE(info.ok());
    const auto& personality =
        *info->dict("IOKitPersonalities")->dict("HDA Hardware Config Resource");
    EXPECT_EQ(*personality.string("IOClass"), "AppleHDAHardwareConfigDriver");
    const auto& entries = *personality.array("HDAConfigDefault");
    // A single HDAConfigDefault entry, for layout 12.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dict()->find("LayoutID")->integerValue(), 12);
    // Speaker: its four default verbs, then EAPD on.
    const qv::plist::Data& verbs = *entries[0].dict()->data("ConfigData");
    ASSERT_GE(verbs.size(), 20u);
    // The four pin-default verbs fill bytes 0 to 15, so bytes 16 to 19 are the EAPD verb.
    EXPECT_EQ(qv::plist::Data(verbs.begin() + 16, verbs.begin() + 20),
              (qv::plist::Data{0x01, 0x47, 0x0c, 0x02}));
}

}  // namespace
