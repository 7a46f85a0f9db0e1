/*
 * Runs whole patch requests through runPatch on a sample driver bundle and checks what the output
 * folder, README.txt and the report's coloured lines then hold. The fixture writes the bundle
 * before each test and snapshots its tree, and TearDown compares the tree again, so every case
 * also checks the bundle was left as it was. The table test clears the output folder before each
 * case and checks the working area is empty after it. Two more tests run twice into one folder:
 * once one run after the other, and once while another run's move holds the folder's lock.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "codec/CodecName.h"
#include "codec/SmallCodec.h"
#include "output/OutputFiles.h"
#include "output/PatchRunFixture.h"
#include "output/Staging.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "run/PatchRun.h"
#include "support/CatalogueEntry.h"
#include "support/RunHarness.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::run::BootLoaders;
using qv::run::PatchRequest;
using qv::run::RunReport;
using qv::test::Dictionary;
using qv::test::namesIn;
using qv::test::textOf;
using qv::test::treeSnapshot;

// True when any line of the given colour starts with `start`; the rest of the line is not checked.
bool saidIn(const RunReport& report, Color color, const std::string& start) {
    for (const auto& line : report.linesOf(color)) {
        if (line.text.starts_with(start)) {
            return true;
        }
    }
    return false;
}

// One request run from start to end, as the window's worker and the command line run it.
struct PatchRequestTable : ::testing::Test {
    qv::test::TestEnvironment env;
    qv::test::RunHarness harness{env};
    // The sample driver bundle, in a folder of its own under the test root, so an output folder
    // can be placed beside it or inside it.
    fs::path bundle = env.root / "source/AppleHDA.kext";
    // Relative paths and contents of every file in the bundle, taken before any run.
    std::map<std::string, std::string> bundleBefore;

    void SetUp() override {
        qv::sample::BundleOptions options;
        // These versions give the version folder 2.4.1fc1 used by version() below.
        options.shortVersion = "2.4.1";
        options.bundleVersion = "2.4.1fc1";
        fs::create_directories(bundle.parent_path());
        ASSERT_TRUE(qv::sample::writeBundle(bundle, options).ok());
        // Taken after the bundle is written, so TearDown finds any change any run made to it.
        bundleBefore = treeSnapshot(bundle);
    }
    void TearDown() override {
        // Runs after every test, including failed ones, so a run that writes into the bundle fails
        // the test whatever else it checked.
        EXPECT_EQ(treeSnapshot(bundle), bundleBefore) << "the driver bundle is never written";
    }

    // A desktop codec of the catalogue, Realtek ALC887 in place of ADI 1984B, with layout 7.
    PatchRequest catalogueRequest() {
        PatchRequest request = env.runRequest();
        request.driverBundle = bundle;
        request.codecName = "Realtek ALC887";
        request.targetId = "10ec0887";
        request.patchId = "11d4198b";
        // The first field is false here; the laptop case below sets it to true.
        request.resources = qv::run::CatalogueCodec{false, qv::test::codecEntry()};
        request.layout = 7;
        return request;
    }
    // The user's own resources for a typed codec ID.
    PatchRequest ownResourcesRequest(std::int64_t codecIdInFiles) {
        // Writes three resource files into a folder of the user's: an empty Platforms.xml, a
        // layout 12 and an Info.plist whose single HDAConfigDefault entry has the given CodecID.
        const fs::path user = env.root / "user";
        fs::create_directories(user);
        EXPECT_TRUE(qv::plist::writeFile(user / "Platforms.xml", Dictionary{}).ok());
        EXPECT_TRUE(
            qv::plist::writeFile(user / "layout12.xml", qv::test::layout(12, "Speaker")).ok());
        EXPECT_TRUE(qv::plist::writeFile(
                        user / "Info.plist",
                        Dictionary{{"IOKitPersonalities",
                                    Dictionary{{"HDA Hardware Config Resource",
                                                Dictionary{{"HDAConfigDefault",
                                                            qv::plist::Array{Dictionary{
                                                                {"CodecID", codecIdInFiles}}}}}}}}})
                        .ok());
        // Starts from the catalogue request and replaces the codec, IDs, resources and layout, so
        // only the bundle and output settings come from it.
        PatchRequest request = catalogueRequest();
        request.codecName = "Unknown";
        request.targetId = "10ec0899";
        request.patchId = "11d41984";
        // The three paths are the user's files just written; the order is Platforms.xml,
        // Info.plist, layout12.xml.
        request.resources = qv::run::OwnResources{{(user / "Platforms.xml").string(),
                                                   (user / "Info.plist").string(),
                                                   (user / "layout12.xml").string()}};
        request.layout = 12;
        return request;
    }
    // A copy of the driver bundle whose description has `from` replaced by `to`.
    fs::path damagedBundle(const std::string& from, const std::string& to) {
        const fs::path damaged = env.root / "damaged/AppleHDA.kext";
        // Removed first so a second call in one test starts from a fresh copy of the untouched
        // bundle.
        fs::remove_all(damaged.parent_path());
        fs::create_directories(damaged.parent_path());
        fs::copy(bundle, damaged, fs::copy_options::recursive);
        std::string text = textOf(damaged / "Contents/Info.plist");
        const auto at = text.find(from);
        // A `from` that is missing fails the test here. find then gives npos, and the replace
        // below throws std::out_of_range.
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        // Only the copy changes, so the real bundle still matches its snapshot in TearDown.
        EXPECT_TRUE(qv::files::writeTextAtomically(damaged / "Contents/Info.plist", text).ok());
        return damaged;
    }
    // The user's configuration with Misc → QVString "a", NUL, "b", read from a binary file as
    // a run reads it.
    qv::plist::DictionaryFile binaryConfigWithNul(Dictionary root) {
        // set replaces any Misc the caller passed, so the NUL string is always at Misc → QVString.
        root.set("Misc", Dictionary{{"QVString", kNulText}});
        const fs::path file = env.root / "user/binary-config.plist";
        fs::create_directories(file.parent_path());
        // Binary, because XML refuses U+0000; reading it back gives the DictionaryFile a run
        // receives, format included.
        EXPECT_TRUE(qv::plist::writeFile(file, root, qv::plist::Format::Binary).ok());
        auto read = qv::plist::readDictionaryFile(file);
        EXPECT_TRUE(read.ok()) << read.error();
        // An empty DictionaryFile after a failure, so the case still runs and shows what else goes
        // wrong.
        return read ? *read : qv::plist::DictionaryFile{};
    }
    // A merged configuration that kept the NUL of binaryConfigWithNul, and stayed binary.
    void expectNulKept(const fs::path& merged) {
        const auto config = qv::plist::readDictionaryFile(merged);
        ASSERT_TRUE(config.ok()) << config.error();
        EXPECT_EQ(config->format, qv::plist::Format::Binary) << "binary stays binary";
        const Dictionary* misc = config->root.dict("Misc");
        ASSERT_TRUE(misc);
        // Asserted first so the dereference below never meets a missing string.
        ASSERT_TRUE(misc->string("QVString"));
        EXPECT_EQ(*misc->string("QVString"), kNulText);
    }
    // Built with an explicit length of 3 so the NUL stays in the text; a plain literal would end
    // at it.
    static inline const std::string kNulText{"a\0b", 3};

    RunReport run(const PatchRequest& request) {
        // The report comes back when runPatch returns, but console output waits on the main queue
        // until drained.
        RunReport report = qv::run::runPatch(request, harness.console);
        harness.mainQueue.drain();
        return report;
    }
    fs::path version(const std::string& codecId) const {
        // Outputs for one codec go under its target ID and the bundle's version from SetUp.
        return env.paths.outputRoot / codecId / "2.4.1fc1";
    }
};

TEST_F(PatchRequestTable, RequestsAndWhatTheOutputFolderThenHolds) {
    // Each case has a label for SCOPED_TRACE, a function building the request and a check of the
    // report and files. The lambdas capture the fixture by reference, so they call its helpers
    // when the loop runs them.
    const struct Case {
        const char* what;
        std::function<PatchRequest()> request;
        std::function<void(const RunReport&)> check;
    } cases[] = {
        {"a catalogue run writes every part, OpenCore's entries apart from a configuration",
         [&] { return catalogueRequest(); },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             // With no boot loader set, folders for Clover and OpenCore are both written.
             EXPECT_EQ(namesIn(version("10ec0887")),
                       (std::vector<std::string>{"Clover", "DSDT Patches", "OpenCore",
                                                 "full Patched AppleHDA"}));
             // With no user configuration, OpenCore gets config-additions.plist to merge by hand
             // rather than a config.plist.
             EXPECT_EQ(namesIn(version("10ec0887") / "OpenCore"),
                       (std::vector<std::string>{"Kexts", "config-additions.plist"}));
             const std::string readme = textOf(env.paths.outputRoot / "README.txt");
             EXPECT_NE(readme.find("merge these entries into your own EFI/OC/config.plist"),
                       std::string::npos)
                 << readme;
             EXPECT_TRUE(saidIn(report, Color::Green, "OpenCore config-additions.plist"));
         }},
        {"the user's OpenCore configuration is merged into a copy called config.plist",
         [&] {
             PatchRequest request = catalogueRequest();
             // A binary configuration given to the run; the merged copy is named config.plist and
             // keeps the binary format.
             request.openCoreConfig = qv::plist::DictionaryFile{
                 Dictionary{{"Kernel", Dictionary{}}, {"Misc", Dictionary{}}},
                 qv::plist::Format::Binary};
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             EXPECT_EQ(namesIn(version("10ec0887") / "OpenCore"),
                       (std::vector<std::string>{"Kexts", "config.plist"}));
             const auto merged =
                 qv::plist::readDictionaryFile(version("10ec0887") / "OpenCore/config.plist");
             ASSERT_TRUE(merged.ok());
             EXPECT_TRUE(merged->root.dict("Misc"));
             EXPECT_EQ(merged->format, qv::plist::Format::Binary) << "binary stays binary";
             EXPECT_TRUE(saidIn(report, Color::Green, "OpenCore config.plist (layout-id 7"));
         }},
        {"the user's Clover configuration is merged and keeps its own keys",
         [&] {
             PatchRequest request = catalogueRequest();
             // A user's Clover configuration. Its own GUI theme must survive while the merge adds
             // Devices → Audio → Inject.
             request.cloverConfig =
                 qv::plist::DictionaryFile{Dictionary{{"GUI", Dictionary{{"Theme", "mine"}}}}};
             // Clover alone, so no OpenCore folder is made.
             request.bootLoaders = BootLoaders::Clover;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             const auto merged =
                 qv::plist::readDictionary(version("10ec0887") / "Clover/config.plist");
             ASSERT_TRUE(merged.ok());
             EXPECT_EQ(*merged->dict("GUI")->string("Theme"), "mine");
             // Inject takes the layout as a string, "7" for layout 7.
             EXPECT_EQ(*merged->dict("Devices")->dict("Audio")->string("Inject"), "7");
             EXPECT_FALSE(fs::exists(version("10ec0887") / "OpenCore"));
         }},
        {"OpenCore alone writes nothing for Clover; the dummy kext stays outside EFI's folders",
         [&] {
             PatchRequest request = catalogueRequest();
             request.bootLoaders = BootLoaders::OpenCore;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             // OpenCore alone lists no Clover folder, and aDummyHDA.kext sits in the version
             // folder itself.
             EXPECT_EQ(namesIn(version("10ec0887")),
                       (std::vector<std::string>{"DSDT Patches", "OpenCore", "aDummyHDA.kext",
                                                 "full Patched AppleHDA"}));
             const std::string readme = textOf(env.paths.outputRoot / "README.txt");
             // README.txt must not name Clover in capitals either.
             EXPECT_EQ(readme.find("CLOVER"), std::string::npos) << readme;
         }},
        {"a laptop codec writes the IRQ patch with layout 3",
         [&] {
             PatchRequest request = catalogueRequest();
             request.codecName = "Realtek ALC269";
             request.targetId = "10ec0269";
             request.patchId = "10ec0885";
             // The first field is true here, unlike in catalogueRequest; with the IDs changed,
             // this case is the one that must write system_IRQ.txt.
             request.resources = qv::run::CatalogueCodec{true, qv::test::codecEntry()};
             request.layout = 3;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             EXPECT_TRUE(fs::exists(version("10ec0269") / "DSDT Patches/system_IRQ.txt"));
             // The enabler kext goes in a folder named after its layout, 3 here, at the top of the
             // output folder.
             EXPECT_TRUE(fs::exists(env.paths.outputRoot / "DUVIdovezi3/DUVIdovezi.kext"));
         }},
        {"a typed codec ID with resources made for another codec: yellow lines name both",
         [&] { return ownResourcesRequest(0x10ec0888); },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             EXPECT_TRUE(saidIn(report, Color::Yellow, "Choosen codec is Unknown"));
             EXPECT_TRUE(saidIn(report, Color::Yellow,
                                "Info.plist is made for codec 10ec0888, not for the codec "
                                "10ec0899"));
             // The expected line names 10ec0892 for layout12.xml, the codec of the layout the
             // qv::test::layout helper writes.
             EXPECT_TRUE(saidIn(report, Color::Yellow,
                                "layout12.xml is made for codec 10ec0892, not for the codec "
                                "10ec0899"));
             EXPECT_TRUE(saidIn(report, Color::Yellow, "The codec 10ec0899 is not in the "));
             // The enabler is named for layout 12, the layout of the user's own files.
             EXPECT_TRUE(fs::exists(env.paths.outputRoot / "DUVIdovezi12/DUVIdovezi.kext"));
         }},
        {"a codec dump run builds the resources and takes the dump's device path",
         [&] {
             PatchRequest request = catalogueRequest();
             auto codec = std::make_shared<qv::codec::Codec>(qv::codec::test::smallCodec());
             // The dump's controller path becomes the key under DeviceProperties → Add in
             // config-additions.plist.
             codec->controllerDevicePath = "PciRoot(0x0)/Pci(0x1f,0x3)";
             request.codecName = "Realtek ALC269";
             request.targetId = "10ec0269";
             request.patchId = "10ec0885";
             // Resources are built from the dump for layout 11 rather than taken from the
             // catalogue.
             request.resources = qv::run::CodecDumpResources{codec};
             request.layout = 11;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded()) << qv::test::describe(report.lines);
             EXPECT_TRUE(
                 saidIn(report, Color::Green, "Resources of the codec dump built for layout 11!"));
             const auto additions =
                 qv::plist::readDictionary(version("10ec0269") / "OpenCore/config-additions.plist");
             ASSERT_TRUE(additions.ok());
             EXPECT_TRUE(additions->dict("DeviceProperties")
                             ->dict("Add")
                             ->dict("PciRoot(0x0)/Pci(0x1f,0x3)"));
         }},
        {"a codec dump run names the dump's codec where the supported codec table has none",
         [&] {
             PatchRequest request = catalogueRequest();
             auto codec = std::make_shared<qv::codec::Codec>(qv::codec::test::smallCodec());
             // Unknown is the name a codec without an entry in the supported codec table has; the
             // run must use the dump's own display name instead.
             request.codecName = "Unknown";
             request.targetId = "10ec0269";
             request.patchId = "10ec0885";
             request.resources = qv::run::CodecDumpResources{codec};
             request.layout = 11;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded()) << qv::test::describe(report.lines);
             const std::string name = qv::codec::codecDisplayName(qv::codec::test::smallCodec());
             EXPECT_NE(name, "Unknown");
             // Either colour passes, since only the name chosen is checked here.
             EXPECT_TRUE(saidIn(report, Color::Yellow, "Choosen codec is " + name) ||
                         saidIn(report, Color::Green, "Choosen codec is " + name))
                 << qv::test::describe(report.lines);
             EXPECT_FALSE(saidIn(report, Color::Yellow, "Choosen codec is Unknown"));
         }},
        {"in a terminal, nothing is said copied before it is in place, and the boot loaders named "
         "are those written for",
         [&] {
             PatchRequest request = catalogueRequest();
             // The terminal front end: lines must not mention dragging, copying, or boot loaders
             // the run did not write for.
             request.frontEnd = qv::output::FrontEnd::Terminal;
             request.bootLoaders = BootLoaders::OpenCore;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded()) << qv::test::describe(report.lines);
             for (const auto& line : report.lines) {
                 // Each word is checked in every report line.
                 for (const char* word : {"copied to", "Enoch", "Clover", "drag", "drop"}) {
                     EXPECT_EQ(line.text.find(word), std::string::npos) << line.text;
                 }
             }
             EXPECT_TRUE(saidIn(report, Color::Green, "AppleHDA.kext patched!"));
             EXPECT_NE(qv::test::describe(report.lines)
                           .find("Use that to activate AppleHDA.kext using your DSDT patched "
                                 "with HDEF_Patch.txt, DUVIdovezi.kext or OpenCore's "
                                 "config.plist!"),
                       std::string::npos)
                 << qv::test::describe(report.lines);
             // Its comments read as one line, whatever the wrapping.
             const std::string hdef =
                 std::regex_replace(textOf(version("10ec0887") / "DSDT Patches/HDEF_Patch.txt"),
                                    std::regex("\n#   "), " ");
             EXPECT_NE(hdef.find("# OpenCore: put the compiled DSDT.aml in EFI/OC/ACPI"),
                       std::string::npos)
                 << hdef;
             EXPECT_NE(hdef.find("ACPI → Add"), std::string::npos) << hdef;
             // OpenCore alone, so the patch file names no Clover steps.
             EXPECT_EQ(hdef.find("CLOVER"), std::string::npos) << hdef;
         }},
        {"the window's note names no Clover or Enoch in a run for OpenCore alone",
         [&] {
             PatchRequest request = catalogueRequest();
             request.bootLoaders = BootLoaders::OpenCore;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             const std::string said = qv::test::describe(report.lines);
             EXPECT_EQ(said.find("Enoch"), std::string::npos) << said;
             // The window's closing note names only DUVIdovezi.kext and OpenCore's config.plist as
             // ways to activate.
             EXPECT_NE(said.find("DUVIdovezi.kext or OpenCore's config.plist!"), std::string::npos)
                 << said;
         }},
        {"a user's configuration the run cannot merge into is refused before anything is written",
         [&] {
             PatchRequest request = catalogueRequest();
             // Kernel is a string where the merge needs a dictionary, so the run stops before
             // writing anything.
             request.openCoreConfig =
                 qv::plist::DictionaryFile{Dictionary{{"Kernel", "not a dictionary"}}};
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_FALSE(report.completed);
             EXPECT_TRUE(saidIn(report, Color::Red, "OpenCore config.plist: Kernel"))
                 << qv::test::describe(report.lines);
             // Not even the output folder is made.
             EXPECT_FALSE(fs::exists(env.paths.outputRoot));
         }},
        {"what would silence the patched driver, kept as asked, is warned about",
         [&] {
             PatchRequest request = catalogueRequest();
             // An enabled AppleALC.kext entry in Kernel → Add.
             request.openCoreConfig = qv::plist::DictionaryFile{Dictionary{
                 {"Kernel",
                  Dictionary{{"Add", qv::plist::Array{Dictionary{{"BundlePath", "AppleALC.kext"},
                                                                 {"Enabled", true}}}}}}}};
             // keepUserValues makes the run keep the entry as it is: a yellow warning is given,
             // and README.txt says the values were kept.
             request.keepUserValues = true;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded());
             EXPECT_TRUE(saidIn(report, Color::Yellow, "Your OpenCore config.plist: "))
                 << qv::test::describe(report.lines);
             const auto merged =
                 qv::plist::readDictionary(version("10ec0887") / "OpenCore/config.plist");
             ASSERT_TRUE(merged.ok());
             // The merged copy still has Enabled true.
             EXPECT_EQ(*merged->dict("Kernel")->array("Add")->front().dict()->find("Enabled"),
                       qv::plist::Value(true));
             const std::string readme = textOf(env.paths.outputRoot / "README.txt");
             EXPECT_NE(readme.find("Your values were kept as they are"), std::string::npos)
                 << readme;
         }},
        {"what would silence the patched driver is mended in the merged copies, each change said",
         [&] {
             PatchRequest request = catalogueRequest();
             // alcid=29 is to be removed from boot-args while -v and keepsyms=1 stay, in their
             // order.
             const std::string args = "-v alcid=29 keepsyms=1";
             request.openCoreConfig = qv::plist::DictionaryFile{Dictionary{
                 {"Kernel",
                  Dictionary{{"Add", qv::plist::Array{Dictionary{{"BundlePath", "AppleALC.kext"},
                                                                 {"Enabled", true}}}}}},
                 {"NVRAM",
                  Dictionary{{"Add", Dictionary{{"7C436110-AB2A-4BBB-A880-FE41995C9F82",
                                                 Dictionary{{"boot-args",
                                                             qv::plist::Data(args.begin(),
                                                                             args.end())}}}}}}}}};
             request.cloverConfig = qv::plist::DictionaryFile{
                 Dictionary{{"Boot", Dictionary{{"Arguments", "alcid=3 -v"}}}}};
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded()) << qv::test::describe(report.lines);
             const std::vector<std::string> changes{
                 "Kernel → Add[0] (AppleALC.kext) → Enabled: true changed to false",
                 "NVRAM → Add → 7C436110-AB2A-4BBB-A880-FE41995C9F82 → boot-args: \"-v alcid=29 "
                 "keepsyms=1\" changed to \"-v keepsyms=1\""};
             for (const std::string& change : changes) {
                 EXPECT_TRUE(saidIn(report, Color::Yellow,
                                    "Your OpenCore config.plist, in the merged copy: " + change))
                     << change << qv::test::describe(report.lines);
                 // The summary is the report's last line and lists each change with the text
                 // "changed from your file: ".
                 EXPECT_NE(report.lines.back().text.find("changed from your file: " + change),
                           std::string::npos)
                     << "the summary lists it";
             }
             EXPECT_TRUE(saidIn(report, Color::Yellow,
                                "Your config.plist, in the merged copy: Boot → Arguments: "
                                "\"alcid=3 -v\" changed to \"-v\""));
             // Mended values are reported as changes, not again as warnings that something stayed.
             EXPECT_FALSE(saidIn(report, Color::Yellow, "Your OpenCore config.plist: "))
                 << "nothing mended is warned about as if it stayed";
             const auto merged =
                 qv::plist::readDictionary(version("10ec0887") / "OpenCore/config.plist");
             ASSERT_TRUE(merged.ok());
             EXPECT_EQ(*merged->dict("Kernel")->array("Add")->front().dict()->find("Enabled"),
                       qv::plist::Value(false));
             const std::string kept = "-v keepsyms=1";
             EXPECT_EQ(*merged->dict("NVRAM")
                            ->dict("Add")
                            ->dict("7C436110-AB2A-4BBB-A880-FE41995C9F82")
                            ->data("boot-args"),
                       qv::plist::Data(kept.begin(), kept.end()))
                 << "data stays data";
             const auto clover =
                 qv::plist::readDictionary(version("10ec0887") / "Clover/config.plist");
             ASSERT_TRUE(clover.ok());
             EXPECT_EQ(*clover->dict("Boot")->string("Arguments"), "-v");
             std::string readme;
             // Splits README.txt on whitespace and rejoins the words with one space each. Text
             // wrapped as "a\n   b" becomes "a b ", so the find below matches however the file is
             // wrapped.
             std::istringstream words(textOf(env.paths.outputRoot / "README.txt"));
             for (std::string word; words >> word;) {
                 readme += word + " ";
             }
             EXPECT_NE(readme.find("Changed from your file so that nothing overrides the patched "
                                   "driver: - Kernel → Add[0] (AppleALC.kext) → Enabled: true "
                                   "changed to false"),
                       std::string::npos)
                 << readme;
         }},
        {"a driver bundle without its executable is refused before anything is said to be made",
         [&] {
             PatchRequest request = catalogueRequest();
             // With `from` and `to` equal, damagedBundle just makes an unchanged copy, so the
             // executable can be removed from the copy and not the real bundle.
             request.driverBundle =
                 damagedBundle("<string>2.4.1fc1</string>", "<string>2.4.1fc1</string>");
             fs::remove_all(request.driverBundle / "Contents/MacOS");
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_FALSE(report.completed);
             const std::string said = qv::test::describe(report.lines);
             // The refusal names the copy's path and the executable it looked for.
             EXPECT_TRUE(saidIn(report, Color::Red,
                                (env.root / "damaged/AppleHDA.kext").string() +
                                    " has no executable (Contents/MacOS/AppleHDA), so it cannot "
                                    "be patched"))
                 << said;
             // The report also mentions the Kernel Debug Kit, and no line may say that something
             // was created.
             EXPECT_NE(said.find("Kernel Debug Kit"), std::string::npos) << said;
             EXPECT_EQ(said.find("created"), std::string::npos) << said;
             EXPECT_FALSE(fs::exists(env.paths.outputRoot));
         }},
        {"Clover's entries and Inject that the merge replaces are listed with their values, and a "
         "terminal that named its bundle is not asked for one",
         [&] {
             PatchRequest request = catalogueRequest();
             request.frontEnd = qv::output::FrontEnd::Terminal;
             // driverBundleGiven marks a terminal run that named its bundle, so the report must
             // not contain "For further sessions".
             request.driverBundleGiven = true;
             // Clover settings the merge replaces: an integer Inject and an AppleHDA entry in
             // KextsToPatch.
             request.cloverConfig = qv::plist::DictionaryFile{Dictionary{
                 {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", 12}}}}},
                 {"KernelAndKextPatches",
                  Dictionary{{"KextsToPatch",
                              qv::plist::Array{Dictionary{{"Name", "AppleHDA"},
                                                          {"Comment", "ALC1220"},
                                                          {"Find", qv::plist::Data{1, 2, 3, 4}},
                                                          {"Replace", qv::plist::Data{}}}}}}}}};
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded()) << qv::test::describe(report.lines);
             // An integer Inject of 12 is replaced by the string "7", and the line says both
             // values.
             EXPECT_TRUE(saidIn(report, Color::Yellow,
                                "Your config.plist's Devices/Audio/Inject integer 12 is replaced "
                                "by \"7\"."));
             // A const std::string loop variable, so each literal becomes a string that can be
             // joined with "changed from your file: ".
             for (const std::string change :
                  {"KernelAndKextPatches → KextsToPatch: the AppleHDA entry \"ALC1220\" removed "
                   "(this run's patches replace it)",
                   "Devices → Audio → Inject: integer 12 changed to \"7\""}) {
                 EXPECT_NE(report.lines.back().text.find("changed from your file: " + change),
                           std::string::npos)
                     << change << report.lines.back().text;
             }
             std::string readme;
             std::istringstream words(textOf(env.paths.outputRoot / "README.txt"));
             for (std::string word; words >> word;) {
                 readme += word + " ";
             }
             // The README.txt words were rejoined with single spaces above, so the bullet is found
             // whatever the wrapping.
             EXPECT_NE(readme.find("- Devices → Audio → Inject: integer 12 changed to \"7\""),
                       std::string::npos)
                 << readme;
             EXPECT_EQ(qv::test::describe(report.lines).find("For further sessions"),
                       std::string::npos);
         }},
        {"a driver bundle whose description has a damaged XML declaration is refused before "
         "anything is written",
         [&] {
             PatchRequest request = catalogueRequest();
             request.driverBundle =
                 damagedBundle("encoding=\"UTF-8\"", "encoding=\"UT<true/>F-8\"");
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_FALSE(report.completed);
             EXPECT_TRUE(
                 saidIn(report, Color::Red,
                        "Cannot read the driver bundle's description, aborting: " +
                            (env.root / "damaged/AppleHDA.kext/Contents/Info.plist").string() +
                            ": line 1: the XML declaration is malformed"))
                 << qv::test::describe(report.lines);
             EXPECT_FALSE(fs::exists(env.paths.outputRoot));
         }},
        {"a driver bundle whose description holds a value not of its type is refused",
         [&] {
             PatchRequest request = catalogueRequest();
             // Adds an entry after the bundle version whose integer text is not a number.
             request.driverBundle = damagedBundle(
                 "<string>2.4.1fc1</string>",
                 "<string>2.4.1fc1</string><key>QVNumber</key><integer>12abc</integer>");
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_FALSE(report.completed);
             EXPECT_TRUE(saidIn(
                 report, Color::Red,
                 "Cannot read the driver bundle's description, aborting: " +
                     (env.root / "damaged/AppleHDA.kext/Contents/Info.plist").string() + ": line "))
                 << qv::test::describe(report.lines);
             // The reader's message quotes the whole element and says it is not a 64-bit integer.
             EXPECT_NE(qv::test::describe(report.lines)
                           .find("<integer>12abc</integer> is not an integer of 64 bits"),
                       std::string::npos)
                 << qv::test::describe(report.lines);
             EXPECT_FALSE(fs::exists(env.paths.outputRoot));
         }},
        {"a user's resource file that is not well-formed XML is refused before anything is "
         "written",
         [&] {
             // The codec ID matches the target, so the only error is the damaged file written
             // next.
             PatchRequest request = ownResourcesRequest(0x10ec0899);
             EXPECT_TRUE(qv::files::writeTextAtomically(
                             env.root / "user/layout12.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist><dict><key>"
                             "LayoutID</key><integer>12</integer></plist>\n")
                             .ok());
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_FALSE(report.completed);
             EXPECT_TRUE(saidIn(report, Color::Red,
                                "Cannot read your layout12.xml, aborting: " +
                                    (env.root / "user/layout12.xml").string() +
                                    ": line 2: </plist> where </dict> belongs"))
                 << qv::test::describe(report.lines);
             EXPECT_FALSE(fs::exists(env.paths.outputRoot));
         }},
        {"a NUL in a string of the user's binary OpenCore configuration is kept",
         [&] {
             PatchRequest request = catalogueRequest();
             // binaryConfigWithNul adds Misc with the NUL string; Kernel is there so the OpenCore
             // merge has its dictionary.
             request.openCoreConfig = binaryConfigWithNul(Dictionary{{"Kernel", Dictionary{}}});
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded()) << qv::test::describe(report.lines);
             // The merged OpenCore config.plist must keep the NUL and stay binary.
             expectNulKept(version("10ec0887") / "OpenCore/config.plist");
         }},
        {"a NUL in a string of the user's binary Clover configuration is kept",
         [&] {
             PatchRequest request = catalogueRequest();
             // The Clover variant gives the merge a GUI dictionary and runs for Clover alone.
             request.cloverConfig = binaryConfigWithNul(Dictionary{{"GUI", Dictionary{}}});
             request.bootLoaders = BootLoaders::Clover;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_TRUE(report.succeeded()) << qv::test::describe(report.lines);
             expectNulKept(version("10ec0887") / "Clover/config.plist");
         }},
        {"an output folder inside the driver bundle is refused before anything is written",
         [&] {
             PatchRequest request = catalogueRequest();
             // An output folder inside the driver bundle; the snapshot check in TearDown also
             // proves nothing was written there.
             request.outputRoot = bundle / "Contents/out";
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_FALSE(report.completed);
             EXPECT_TRUE(saidIn(report, Color::Red, "The output folder "));
             EXPECT_FALSE(fs::exists(bundle / "Contents/out"));
             EXPECT_FALSE(fs::exists(env.paths.outputRoot));
         }},
        {"an output folder that is the driver bundle is refused",
         [&] {
             PatchRequest request = catalogueRequest();
             // The output folder equal to the bundle itself; the message must name the path twice.
             request.outputRoot = bundle;
             return request;
         },
         [&](const RunReport& report) {
             EXPECT_FALSE(report.completed);
             EXPECT_TRUE(saidIn(report, Color::Red,
                                "The output folder " + bundle.string() + " is " + bundle.string()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no output folder, so existence checks and names lists see only
        // this run's files.
        fs::remove_all(env.paths.outputRoot);
        c.check(run(c.request()));
        // Checked for every case, failed runs included.
        EXPECT_EQ(namesIn(env.paths.workArea), std::vector<std::string>{})
            << "the working area is emptied";
    }
}

// A second run into the same folder says what it replaced, in the summary and in README.txt.
TEST_F(PatchRequestTable, SecondRunSaysWhatItReplaced) {
    // The first run writes layout 7, so the second, for layout 9, finds its outputs in place.
    ASSERT_TRUE(run(catalogueRequest()).succeeded());
    PatchRequest other = catalogueRequest();
    other.layout = 9;
    const RunReport second = run(other);
    ASSERT_TRUE(second.succeeded());
    const std::string summary = second.lines.back().text;
    const std::string replaced = " (replaces the one an earlier run wrote)";
    EXPECT_NE(summary.find("full Patched AppleHDA/AppleHDA.kext: the whole AppleHDA.kext, "
                           "patched" +
                           replaced),
              std::string::npos)
        << summary;
    // The "\n" right after the text shows the layout 9 enabler has no "replaces" note, since
    // nothing was there for it.
    EXPECT_NE(summary.find("DUVIdovezi9/DUVIdovezi.kext: the enabler kext for layout-id 9\n"),
              std::string::npos)
        << "the enabler for layout 9 is new: " << summary;
    const std::string readme = textOf(env.paths.outputRoot / "README.txt");
    EXPECT_NE(readme.find("AppleHDA.kext, patched" + replaced), std::string::npos) << readme;
    // The layout 7 enabler from the first run is left where it was.
    EXPECT_TRUE(fs::exists(env.paths.outputRoot / "DUVIdovezi7/DUVIdovezi.kext"))
        << "results of other layouts stay beside";
}

// Whether a thread of this process waits for the lock of the folder at `path` (flock, as
// /proc/locks lists a waiter: "N: -> FLOCK ...  major:minor:inode ...").
bool someoneWaitsToHold(const fs::path& path) {
    // If the folder cannot be stat'ed, nobody can be waiting on it, so the answer is false.
    struct stat folder {};
    if (::stat(path.c_str(), &folder) != 0) {
        return false;
    }
    std::ifstream locks("/proc/locks");
    // /proc/locks gives each lock's file as major:minor:inode. The colon before and space after
    // match the whole inode number, so inode 12 does not match 123.
    const std::string inode = ":" + std::to_string(folder.st_ino) + " ";
    for (std::string line; std::getline(locks, line);) {
        // "->" marks a lock request that is blocked waiting, and FLOCK restricts the match to
        // flock locks.
        if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
            line.find(inode) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Two runs at once into one output folder: the other run's move lands while this one is under
// way, after this one would have worked out what it replaces had it not held the folder. Its
// README.txt and summary say what its own move replaced: the other run's items.
TEST_F(PatchRequestTable, RunAtOnceWithAnotherSaysWhatItsOwnMoveReplaced) {
    // The other run's outputs, built beside, to land in the output folder at once.
    const fs::path other = env.root / "other/OstrelAudio";
    // The other run builds its outputs in a separate folder first, so only the move into the
    // shared folder is left to happen.
    PatchRequest otherRequest = catalogueRequest();
    otherRequest.outputRoot = other;
    ASSERT_TRUE(run(otherRequest).succeeded());
    // The shared output folder must not exist yet, so every item this run replaces comes from the
    // other run's move.
    ASSERT_FALSE(fs::exists(env.paths.outputRoot));

    // The other run holds the output folder for its move while this one runs up to its own.
    std::optional<qv::output::OutputFolderHold> otherMove =
        qv::output::holdOutputFolder(env.paths.outputRoot);
    std::promise<RunReport> done;
    std::future<RunReport> report = done.get_future();
    std::thread worker(
        [&] { done.set_value(qv::run::runPatch(catalogueRequest(), harness.console)); });
    // The lock is taken on the output folder's parent, so that is the folder whose waiters are
    // looked for.
    const fs::path holder = env.paths.outputRoot.parent_path();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // Polls every 5 ms until this run is seen blocked on the lock. It also stops if the run
    // finished without waiting or after two minutes, so the test never hangs.
    while (report.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
           !someoneWaitsToHold(holder) && std::chrono::steady_clock::now() < deadline) {
    }
    std::error_code landed;
    // The other run's move lands now, while this run still waits; the error code records whether
    // the folder was already there.
    fs::rename(other, env.paths.outputRoot, landed);
    // Releases the lock, letting this run go on and find the other run's items in place.
    otherMove.reset();
    worker.join();
    // Drained after the join, once the worker has posted every line.
    harness.mainQueue.drain();
    const RunReport mine = report.get();

    EXPECT_FALSE(landed) << "the other run's move lands while this run waits for the folder, "
                            "not after this run's own move: "
                         << landed.message();
    ASSERT_TRUE(mine.succeeded()) << qv::test::describe(mine.lines);
    const std::string replaced = " (replaces the one an earlier run wrote)";
    const std::string readme = textOf(env.paths.outputRoot / "README.txt");
    const std::string summary = mine.lines.back().text;
    // Both items this run writes were just moved in by the other run, so each must be listed as
    // replaced in both README.txt and the summary.
    for (const std::string& part :
         {"full Patched AppleHDA/AppleHDA.kext: the whole AppleHDA.kext, patched" + replaced,
          "DUVIdovezi7/DUVIdovezi.kext: the enabler kext for layout-id 7" + replaced}) {
        EXPECT_NE(readme.find(part), std::string::npos) << part << "\n" << readme;
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
    }
}

}  // namespace
