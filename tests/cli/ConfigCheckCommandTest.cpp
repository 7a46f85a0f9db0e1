#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"

// `quorvane config check`: findings in text and JSON, and the exit status that tells a script
// whether there were any.
namespace {

namespace fs = std::filesystem;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

const fs::path kSample = fs::path(QV_SOURCE_DIR "/../shared") / "opencore" / "Sample.plist";

Dictionary kext(const char* bundle) {
    return Dictionary{{"BundlePath", bundle}, {"Enabled", true}};
}

// OpenCore's sample configuration loads Lilu and AppleALC and nothing of a patch run: it is on
// the AppleALC route, where AppleALC gives the layout, and holds nothing that overrides it.
TEST(ConfigCheckCommand, OpenCoresSampleIsOnTheAppleAlcRoute) {
    if (!fs::exists(kSample)) {
        GTEST_SKIP() << "OpenCore's sample configuration is not at " << kSample
                     << ": skipping its check";
    }
    const auto text = qv::test::runQuorvane({"config", "check", kSample.string()});
    EXPECT_EQ(text.exitCode, 0) << text.output;
    EXPECT_EQ(text.output,
              kSample.string() +
                  " (OpenCore configuration, AppleALC route): nothing found that overrides "
                  "AppleALC's layout.\nIt loads Lilu and AppleALC and neither the enabler nor a "
                  "codec-ID patch of a patch run: AppleALC gives the layout, so it stays enabled "
                  "(switch it off only for an audio driver patched by quorvane patch).\n");

    const auto json = qv::test::runQuorvane({"config", "check", "--json", kSample.string()});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(json.output, "{\"file\": \"" + kSample.string() +
                               "\", \"bootLoader\": \"OpenCore\", \"route\": \"applealc\", "
                               "\"findings\": []}\n");
}

// Kexts missing from Kexts/ stop OpenCore, not the audio: they have a heading of their own, after
// what silences the patched driver, which names AppleALC once (the enabler of a patch run is
// loaded: AppleALC fights the patched driver).
TEST(ConfigCheckCommand, MissingKextsAreListedUnderAHeadingOfTheirOwn) {
    qv::test::TemporaryFolder folder;
    const Dictionary config{
        {"Kernel", Dictionary{{"Add", Array{kext("Lilu.kext"), kext("AppleALC.kext"),
                                            kext("Gone.kext"), kext("DUVIdovezi.kext")}}}},
        {"NVRAM", Dictionary{}}};
    fs::create_directories(folder / "Kexts/Lilu.kext");
    fs::create_directories(folder / "Kexts/DUVIdovezi.kext");
    ASSERT_TRUE(qv::plist::writeFile(folder / "config.plist", config));
    const auto text =
        qv::test::runQuorvane({"config", "check", (folder / "config.plist").string()});
    EXPECT_EQ(text.exitCode, 1) << text.output;
    const std::size_t found = text.output.find(
        "(OpenCore configuration): 1 finding:\n- Kernel → "
        "Add[1] loads AppleALC.kext");
    const std::size_t heading = text.output.find(
        "\nKexts Kernel → Add loads that are missing from Kexts/ (they do not silence the audio "
        "driver, but OpenCore reports them):\n- Kernel → Add[2] loads Gone.kext");
    EXPECT_NE(found, std::string::npos) << text.output;
    EXPECT_NE(heading, std::string::npos) << text.output;
    EXPECT_LT(found, heading);
    EXPECT_EQ(text.output.find("AppleALC.kext, which is not in"), std::string::npos) << text.output;
}

TEST(ConfigCheckCommand, ExitStatusSaysWhetherAnythingWasFound) {
    qv::test::TemporaryFolder folder;
    const Dictionary clean{{"Kernel", Dictionary{{"Add", Array{kext("Lilu.kext")}}}},
                           {"NVRAM", Dictionary{}}};
    ASSERT_TRUE(qv::plist::writeFile(folder / "clean.plist", clean, qv::plist::Format::Binary));
    const auto none = qv::test::runQuorvane({"config", "check", (folder / "clean.plist").string()});
    EXPECT_EQ(none.exitCode, 0) << none.output;
    EXPECT_NE(none.output.find("nothing found that silences the patched audio driver."),
              std::string::npos)
        << none.output;

    const Dictionary clover{{"Boot", Dictionary{{"Arguments", "alcid=3"}}},
                            {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", "3"}}}}}};
    ASSERT_TRUE(qv::plist::writeFile(folder / "config.plist", clover));
    const auto file = (folder / "config.plist").string();
    const auto found = qv::test::runQuorvane({"config", "check", file, "--layout", "7"});
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_NE(found.output.find("(Clover configuration): 2 findings:"), std::string::npos)
        << found.output;
    EXPECT_NE(found.output.find("- Devices → Audio → Inject is 3, not the layout 7"),
              std::string::npos)
        << found.output;
    EXPECT_EQ(qv::test::runQuorvane({"config", "check", file, "--layout", "3"}).exitCode, 1)
        << "alcid= stays";
}

// Clover's Inject "No" is a note under its own heading that fails nothing; an AppleHDA patch
// for another codec is a finding, as OpenCore's Kernel → Patch is.
TEST(ConfigCheckCommand, CloversInjectNoIsANoteAndItsPatchesAreChecked) {
    qv::test::TemporaryFolder folder;
    const fs::path file = folder / "config.plist";
    Dictionary config{{"Boot", Dictionary{{"Arguments", "-v"}}},
                      {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", "No"}}}}},
                      {"KernelAndKextPatches", Dictionary{}}};
    ASSERT_TRUE(qv::plist::writeFile(file, config));
    const auto note = qv::test::runQuorvane({"config", "check", file.string(), "--layout", "7"});
    EXPECT_EQ(note.exitCode, 0) << note.output;
    EXPECT_NE(note.output.find("nothing found that silences the patched audio driver.\nNotes "
                               "(they matter only in some set-ups):\n- Devices → Audio → Inject "
                               "is No: "),
              std::string::npos)
        << note.output;
    config.dict("KernelAndKextPatches")
        ->set("KextsToPatch",
              Array{Dictionary{{"Name", "AppleHDA"}, {"Find", Data{0x20, 0x12, 0xab, 0x10}}}});
    ASSERT_TRUE(qv::plist::writeFile(file, config));
    const auto found = qv::test::runQuorvane({"config", "check", file.string()});
    EXPECT_EQ(found.exitCode, 1) << found.output;
    EXPECT_NE(found.output.find("- KernelAndKextPatches → KextsToPatch[0] patches AppleHDA with "
                                "Find <2012ab10>"),
              std::string::npos)
        << found.output;
}

// A file the command line names that is missing is a usage error; one that is there but cannot
// be read as a configuration fails the check, as unreadable input does in every command.
TEST(ConfigCheckCommand, FilesThatCannotBeChecked) {
    qv::test::TemporaryFolder folder;
    ASSERT_TRUE(qv::files::writeTextAtomically(folder / "text.plist", "not a property list"));
    ASSERT_TRUE(qv::plist::writeFile(folder / "other.plist", Dictionary{{"CFBundleName", "x"}}));
    for (const fs::path& file : {folder / "missing.plist", folder.path()}) {
        const auto run = qv::test::runQuorvane({"config", "check", file.string()}, {},
                                               qv::test::StandardError::InOutput);
        EXPECT_EQ(run.exitCode, 2) << file;
        EXPECT_TRUE(run.output.starts_with("quorvane config check: ")) << run.output;
    }
    for (const fs::path& file : {folder / "text.plist", folder / "other.plist"}) {
        const auto run = qv::test::runQuorvane({"config", "check", file.string()}, {},
                                               qv::test::StandardError::InOutput);
        EXPECT_EQ(run.exitCode, 1) << file;
        EXPECT_TRUE(run.output.starts_with("quorvane config check: ")) << run.output;
    }
    EXPECT_EQ(qv::test::runQuorvane({"config", "check"}).exitCode, 2);
    EXPECT_EQ(qv::test::runQuorvane({"config"}).exitCode, 2);
}

}  // namespace
