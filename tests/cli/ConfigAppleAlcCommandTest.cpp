/*
 * Runs the quorvane program through runQuorvane on plist files written into temporary folders, and
 * checks `config applealc` from outside: the lines it prints, its exit status, the merged copy it
 * writes, and that the input file keeps every byte. afterPatchRun builds the shared input, a
 * configuration left by a patch run. contentOf and has compare files and search the output. The
 * cases cover a merged write, missing kexts, the default output name, usage errors and refusals
 * that end with 2, content refusals and failed writes that end with 1, a Clover layout, and notes
 * about the EFI/OC/Kexts folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/CommandRun.h"
#include "support/TemporaryFolder.h"
#include "support/UnwritableFolder.h"

// `quorvane config applealc`: a merged copy for the AppleALC route, each change on a line, the
// user's file never written, and the exit status of the other `config` commands.
namespace {

namespace fs = std::filesystem;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

// Key under NVRAM → Add where afterPatchRun puts boot-args; the expected change line builds its
// path from the same constant, so the two stay in step.
constexpr const char* kGuid = "7C436110-AB2A-4BBB-A880-FE41995C9F82";

// One Kernel → Add entry with only BundlePath and Enabled; the expected lines name entries by
// their index in the Array, so the order given here is what Add[1] and Add[2] refer to.
Dictionary kext(const char* bundle, bool enabled) {
    return Dictionary{{"BundlePath", bundle}, {"Enabled", enabled}};
}

// A configuration after a patch run: AppleALC switched off, the enabler on, alcid= tried.
Dictionary afterPatchRun() {
    // Layout 7 is stored as four bytes, low byte first, and printed as <07000000>. Kernel → Add
    // holds Lilu at 0, AppleALC switched off at 1 and DUVIdovezi.kext on at 2, and boot-args holds
    // alcid=3 beside -v. The merge therefore has something to change in DeviceProperties, Kernel →
    // Add, Kernel → Patch and NVRAM.
    return {{"DeviceProperties",
             Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                            Dictionary{{"layout-id", Data{7, 0, 0, 0}}}}}}}},
            {"Kernel",
             Dictionary{{"Add", Array{kext("Lilu.kext", true), kext("AppleALC.kext", false),
                                      kext("DUVIdovezi.kext", true)}},
                        {"Patch", Array{Dictionary{{"Identifier", "com.apple.driver.AppleHDA"},
                                                   {"Enabled", true},
                                                   {"Comment",
                                                    "Patching 11d41984 with 10ec0892 "
                                                    "codec (AppleHDA 282.54)"},
                                                   {"Find", Data{0x84, 0x19, 0xd4, 0x11}},
                                                   {"Replace", Data{0x92, 0x08, 0xec, 0x10}}}}}}},
            {"NVRAM",
             Dictionary{{"Add", Dictionary{{kGuid, Dictionary{{"boot-args", "alcid=3 -v"}}}}}}}};
}

// A file that cannot be read comes back as an empty string, so a missing output never compares
// equal to a copy that was written.
std::string contentOf(const fs::path& file) {
    auto bytes = qv::files::readBytes(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Plain substring search, so each expected line may sit anywhere in the output among other lines.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ConfigAppleAlcCommand, WritesTheMergedCopyAndNamesEachChange) {
    qv::test::TemporaryFolder folder;
    const fs::path config = folder / "config.plist";
    const fs::path out = folder / "applealc.plist";
    // Written in binary so the test can check that the copy keeps the format of the user's file
    // rather than falling back to another one.
    ASSERT_TRUE(qv::plist::writeFile(config, afterPatchRun(), qv::plist::Format::Binary));
    // Bytes kept to prove afterwards that the command only read the user's file.
    const std::string before = contentOf(config);

    // --device-path names a controller at 0x1b, not the one at 0x1f,0x3 that the configuration
    // already gives a layout-id; the expected lines show that the existing controller wins and the
    // flag is reported as unused.
    const auto run =
        qv::test::runQuorvane({"config", "applealc", config.string(), "--layout", "11",
                               "--device-path", "PciRoot(0x0)/Pci(0x1b,0x0)", "-o", out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(contentOf(config), before) << "the user's file is never written";
    // Each line is searched on its own, so their order in the output is not checked. Layout 11
    // prints as <0b000000>, and boot-args keeps -v once alcid=3 is dropped. AppleALC is switched
    // on, and the other kext and the AppleHDA patch are switched off.
    for (const std::string& line : std::vector<std::string>{
             "(OpenCore configuration): layout-id 11 for the HD Audio controller at "
             "PciRoot(0x0)/Pci(0x1f,0x3) (the controller your configuration already gives a "
             "layout-id).",
             "--device-path PciRoot(0x0)/Pci(0x1b,0x0) is not used: your configuration already "
             "gives the controller at PciRoot(0x0)/Pci(0x1f,0x3) a layout-id.",
             "Your OpenCore config.plist, in the merged copy: DeviceProperties → Add → "
             "PciRoot(0x0)/Pci(0x1f,0x3) → layout-id: <07000000> changed to <0b000000>",
             std::string("Your OpenCore config.plist, in the merged copy: NVRAM → Add → ") + kGuid +
                 " → boot-args: \"alcid=3 -v\" changed to \"-v\"",
             "Your OpenCore config.plist, in the merged copy: Kernel → Add[1] (AppleALC.kext) → "
             "Enabled: false changed to true",
             "Your OpenCore config.plist, in the merged copy: Kernel → Add[2] (DUVIdovezi.kext) → "
             "Enabled: true changed to false",
             "Your OpenCore config.plist, in the merged copy: Kernel → Patch[0] (\"Patching "
             "11d41984 with 10ec0892 codec (AppleHDA 282.54)\") → Enabled: true changed to false",
             "The merged copy " + out.string() + " written; " + config.string() +
                 " is unchanged. It goes to EFI/OC/config.plist."}) {
        // On failure the missing line and the whole output are both printed, to show which line is
        // absent.
        EXPECT_TRUE(has(run.output, line)) << line << "\n" << run.output;
    }

    auto written = qv::plist::readDictionaryFile(out);
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(written->format, qv::plist::Format::Binary) << "written as the user's file was";
    // Read back as the bytes 11, 0, 0, 0 under the controller the configuration already had, not
    // under the one given with --device-path.
    EXPECT_EQ(*written->root.dict("DeviceProperties")
                   ->dict("Add")
                   ->dict("PciRoot(0x0)/Pci(0x1f,0x3)")
                   ->data("layout-id"),
              (Data{11, 0, 0, 0}));

    // config check no longer finds alcid= nor the driver patch; AppleALC is what the route loads,
    // which it does not ask to switch off.
    const auto checkBefore = qv::test::runQuorvane({"config", "check", config.string()});
    // The checker runs on both files; the original must still report alcid=3, which shows that its
    // absence from the copy comes from the merge and not from a checker that misses it.
    const auto checkAfter = qv::test::runQuorvane({"config", "check", out.string()});
    EXPECT_TRUE(has(checkBefore.output, "alcid=3")) << checkBefore.output;
    EXPECT_EQ(checkAfter.exitCode, 0) << checkAfter.output;
    EXPECT_FALSE(has(checkAfter.output, "alcid=")) << checkAfter.output;
    EXPECT_FALSE(has(checkAfter.output, "Kernel → Patch")) << checkAfter.output;
    EXPECT_FALSE(has(checkAfter.output, "Enabled to false")) << checkAfter.output;
    EXPECT_TRUE(has(checkAfter.output,
                    "(OpenCore configuration, AppleALC route): nothing found "
                    "that overrides AppleALC's layout."))
        << checkAfter.output;
}

// Only the start of each yellow line is matched, and the exit status must stay 0 although both
// kexts are missing.
TEST(ConfigAppleAlcCommand, MissingKextsAreYellowLinesAndTheCopyIsStillWritten) {
    qv::test::TemporaryFolder folder;
    const fs::path config = folder / "config.plist";
    // Kernel → Add is empty and there is no DeviceProperties, so no controller has a layout yet
    // and the one given with --device-path is used.
    ASSERT_TRUE(qv::plist::writeFile(
        config, Dictionary{{"Kernel", Dictionary{{"Add", Array{}}}}, {"Misc", Dictionary{}}}));
    const auto run = qv::test::runQuorvane({"config", "applealc", config.string(), "--layout", "3",
                                            "--device-path", "PciRoot(0x0)/Pci(0x1b,0x0)", "-o",
                                            (folder / "out.plist").string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(run.output, "(the controller given with --device-path)")) << run.output;
    EXPECT_TRUE(has(run.output, "Kernel → Add has no entry for Lilu.kext")) << run.output;
    EXPECT_TRUE(has(run.output, "Kernel → Add has no entry for AppleALC.kext")) << run.output;
    // The copy is written even with the missing-kext lines.
    EXPECT_TRUE(fs::exists(folder / "out.plist"));
}

// The default output is config.plist in the current folder, never one already there.
TEST(ConfigAppleAlcCommand, DefaultOutputIsNeverAFileAlreadyThere) {
    qv::test::TemporaryFolder folder;
    fs::create_directory(folder / "EFI");
    const fs::path config = folder / "EFI" / "config.plist";
    ASSERT_TRUE(qv::plist::writeFile(config, afterPatchRun()));
    // The command's default output depends on the current folder. It is changed here and set back
    // before the checks, so the process returns to its folder whatever they find.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    // No -o: the copy goes to config.plist in the temporary folder. The input sits in EFI below
    // it, so the two paths differ.
    const auto first =
        qv::test::runQuorvane({"config", "applealc", config.string(), "--layout", "11"});
    const std::string written = contentOf(folder / "config.plist");
    // A second run with another layout must refuse with 2 and leave the first copy's bytes in
    // place.
    const auto second =
        qv::test::runQuorvane({"config", "applealc", config.string(), "--layout", "12"});
    fs::current_path(previous);
    EXPECT_EQ(first.exitCode, 0) << first.output;
    // A non-empty reading shows the first run wrote the file, since contentOf gives an empty
    // string for a missing one.
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(second.exitCode, 2) << second.output;
    EXPECT_EQ(contentOf(folder / "config.plist"), written);
}

TEST(ConfigAppleAlcCommand, ExitStatusOfUsageErrorsAndRefusals) {
    qv::test::TemporaryFolder folder;
    const std::string config = (folder / "config.plist").string();
    const std::string out = (folder / "out.plist").string();
    ASSERT_TRUE(qv::plist::writeFile(config, afterPatchRun()));
    // Every case below must leave out.plist absent and these bytes unchanged, whatever its exit
    // status.
    const std::string user = contentOf(config);
    // The dict is never closed, so the file exists but does not parse as a property list.
    ASSERT_TRUE(qv::files::writeTextAtomically(folder / "broken.plist",
                                               "<plist><dict><key>a</key></plist>"));
    // A dictionary holding neither boot loader's sections.
    ASSERT_TRUE(qv::plist::writeFile(folder / "neither.plist", Dictionary{{"Other", 1}}));
    // Kernel → Add as a dictionary instead of an array; this case alone expects 1, a refusal of
    // the content, against 2 for usage errors.
    ASSERT_TRUE(qv::plist::writeFile(folder / "wrong.plist",
                                     Dictionary{{"Kernel", Dictionary{{"Add", Dictionary{}}}}}));
    // A real folder, used both as an -o target and to build folder/../config.plist, a second
    // spelling of the user's file that must also be refused.
    fs::create_directory(folder / "folder");

    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int exitCode;
    } cases[] = {
        {"no --layout", {"config", "applealc", config, "-o", out}, 2},
        {"layout 0", {"config", "applealc", config, "--layout", "0", "-o", out}, 2},
        {"layout -1", {"config", "applealc", config, "--layout", "-1", "-o", out}, 2},
        {"a missing file", {"config", "applealc", config + ".gone", "--layout", "1"}, 2},
        {"not a property list",
         {"config", "applealc", (folder / "broken.plist").string(), "--layout", "1", "-o", out},
         2},
        {"neither boot loader's",
         {"config", "applealc", (folder / "neither.plist").string(), "--layout", "1", "-o", out},
         2},
        {"the output is the user's file",
         {"config", "applealc", config, "--layout", "1", "-o", config},
         2},
        {"the output is the user's file by another name",
         {"config", "applealc", config, "--layout", "1", "-o",
          (folder / "folder" / ".." / "config.plist").string()},
         2},
        {"the output is a folder",
         {"config", "applealc", config, "--layout", "1", "-o", (folder / "folder").string()},
         2},
        {"not a device path",
         {"config", "applealc", config, "--layout", "1", "--device-path", "1f.3", "-o", out},
         2},
        {"a section of another type",
         {"config", "applealc", (folder / "wrong.plist").string(), "--layout", "1", "-o", out},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = qv::test::runQuorvane(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        // out is checked after every case, so a case that wrote it would also fail each case after
        // it.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(contentOf(config), user);
    }
}

// -o names a file in a folder that exists, and a file already there is replaced only with
// --force; each refusal comes before any change is listed, and leaves every file as it was.
TEST(ConfigAppleAlcCommand, TheOutputIsRefusedBeforeAnyChangeIsListed) {
    qv::test::TemporaryFolder folder;
    const std::string config = (folder / "config.plist").string();
    const fs::path other = folder / "other.plist";
    ASSERT_TRUE(qv::plist::writeFile(config, afterPatchRun()));
    // Text that is not a property list, so readDictionaryFile succeeding after the forced run
    // shows the file was replaced.
    ASSERT_TRUE(qv::files::writeTextAtomically(other, "mine"));
    const struct {
        const char* what;
        std::string output;
        std::string said;
    } cases[] = {
        {"a folder that does not exist", (folder / "nowhere" / "out.plist").string(),
         "quorvane config applealc: the folder " + (folder / "nowhere").string() + " of " +
             (folder / "nowhere" / "out.plist").string() +
             " does not exist: make it first, or name another file with -o"},
        {"a file already there", other.string(),
         "quorvane config applealc: " + other.string() +
             " already exists and is not replaced unless asked: add --force to replace it, or "
             "name another file with -o"},
        {"no file", "", "quorvane config applealc: -o names no file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Standard error is joined to the output, so starts_with proves the refusal is the first
        // text printed, before any change line.
        const auto run =
            qv::test::runQuorvane({"config", "applealc", config, "--layout", "11", "-o", c.output},
                                  {}, qv::test::StandardError::InOutput);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_TRUE(run.output.starts_with(c.said)) << run.output;
        EXPECT_FALSE(has(run.output, "in the merged copy")) << run.output;
        // A refusal does not create the missing folder.
        EXPECT_FALSE(fs::exists(folder / "nowhere"));
        EXPECT_EQ(contentOf(other), "mine");
    }
    const auto forced = qv::test::runQuorvane(
        {"config", "applealc", config, "--layout", "11", "-o", other.string(), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_TRUE(qv::plist::readDictionaryFile(other)) << "replaced by the merged copy";
    // -o names the input itself; even with --force the run ends with 2.
    const auto itself = qv::test::runQuorvane(
        {"config", "applealc", config, "--layout", "11", "-o", config, "--force"});
    EXPECT_EQ(itself.exitCode, 2) << "--force never replaces the configuration itself";
}

// Error lines start with the command's name, as in every command.
TEST(ConfigAppleAlcCommand, ErrorLinesCarryTheCommandsName) {
    qv::test::TemporaryFolder folder;
    const std::string wrong = (folder / "wrong.plist").string();
    ASSERT_TRUE(
        qv::plist::writeFile(wrong, Dictionary{{"Kernel", Dictionary{{"Add", Dictionary{}}}}}));
    // Kernel → Add has the wrong type, so the run ends with 1 and prints a line naming the file;
    // only the start of the reason is matched.
    const auto refused = qv::test::runQuorvane(
        {"config", "applealc", wrong, "--layout", "11", "-o", (folder / "out.plist").string()}, {},
        qv::test::StandardError::InOutput);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(has(refused.output,
                    "quorvane config applealc: Refusing " + wrong + ", because Kernel → Add is "))
        << refused.output;

    const std::string config = (folder / "config.plist").string();
    ASSERT_TRUE(qv::plist::writeFile(config, afterPatchRun()));
    qv::test::UnwritableFolder locked(folder / "locked");
    // When made is false, a write there would succeed, so the rest of the test is skipped instead
    // of failing.
    if (!locked.made) {
        GTEST_SKIP() << "no folder can be made unwritable here: skipping the failed write";
    }
    const fs::path out = locked.path() / "out.plist";
    // Everything before the write succeeds here, so the exit status 1 and the Error writing line
    // come from the write itself.
    const auto failed =
        qv::test::runQuorvane({"config", "applealc", config, "--layout", "11", "-o", out.string()},
                              {}, qv::test::StandardError::InOutput);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(has(failed.output, "quorvane config applealc: Error writing " + out.string()))
        << failed.output;
}

// A Clover configuration whose controller is given a layout under Devices → Arbitrary gets the
// layout there too, the change named.
TEST(ConfigAppleAlcCommand, CloverKeepsOneLayoutForTheController) {
    qv::test::TemporaryFolder folder;
    const fs::path config = folder / "config.plist";
    const fs::path out = folder / "out.plist";
    // The same controller gets a layout in two places: PciAddr 00:1f.3 under Devices → Arbitrary
    // and PciRoot(0x0)/Pci(0x1f,0x3) under Devices → Properties. The expected lines show both
    // changed from 7 to 11.
    ASSERT_TRUE(qv::plist::writeFile(
        config,
        Dictionary{
            {"Boot", Dictionary{}},
            {"Devices",
             Dictionary{
                 {"Arbitrary", Array{Dictionary{{"PciAddr", "00:1f.3"},
                                                {"CustomProperties",
                                                 Array{Dictionary{{"Key", "alc-layout-id"},
                                                                  {"Value", Data{7, 0, 0, 0}}}}}}}},
                 {"Properties", Dictionary{{"PciRoot(0x0)/Pci(0x1f,0x3)",
                                            Dictionary{{"layout-id", Data{7, 0, 0, 0}}}}}}}}}));
    // No --device-path: the controller comes from the configuration.
    const auto run = qv::test::runQuorvane(
        {"config", "applealc", config.string(), "--layout", "11", "-o", out.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : std::vector<std::string>{
             "Your Clover config.plist, in the merged copy: Devices → Properties → "
             "PciRoot(0x0)/Pci(0x1f,0x3) → layout-id: <07000000> changed to <0b000000>",
             "Your Clover config.plist, in the merged copy: Devices → Arbitrary[0] (00:1f.3) → "
             "CustomProperties[0] (alc-layout-id) → Value: <07000000> changed to <0b000000>"}) {
        EXPECT_TRUE(has(run.output, line)) << line << "\n" << run.output;
    }
}

// Notes in yellow on what the copy leaves that may still fight the layout: here Lilu and
// AppleALC missing from the Kexts of the EFI/OC folder the configuration is in.
TEST(ConfigAppleAlcCommand, NamesTheKextsMissingFromEfiOcKexts) {
    qv::test::TemporaryFolder folder;
    const fs::path oc = folder / "EFI" / "OC";
    // Only Lilu.kext is made, so the note names AppleALC.kext and not Lilu. The Kexts folder
    // checked is the one beside the configuration, not the one beside the output.
    fs::create_directories(oc / "Kexts" / "Lilu.kext");
    ASSERT_TRUE(qv::plist::writeFile(oc / "config.plist", afterPatchRun()));
    const auto run =
        qv::test::runQuorvane({"config", "applealc", (oc / "config.plist").string(), "--layout",
                               "11", "-o", (folder / "out.plist").string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // AppleALC sits at Add[1] in afterPatchRun, hence the index in the note.
    EXPECT_TRUE(has(run.output, "Note: Kernel → Add[1] loads AppleALC.kext, which is not in " +
                                    (oc / "Kexts").string() + ": put AppleALC.kext there."))
        << run.output;
    EXPECT_FALSE(has(run.output, "loads Lilu.kext, which")) << run.output;
    // Only the start of the NVRAM → Delete note is matched; the rest of its wording is not pinned.
    EXPECT_TRUE(has(run.output, "Note: NVRAM → Delete → ")) << run.output;
}

}  // namespace
