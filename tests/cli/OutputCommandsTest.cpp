/*
 * Runs the built quorvane program end to end through the shell and checks its exit status,
 * standard output, standard error and the files it writes. The Quorvane fixture builds one shell
 * command per run. That command sets a private HOME under a temporary folder, clears the XDG
 * variables, single-quotes every argument, and redirects output and error into files that are then
 * read back. sampleBundle writes a sample driver bundle for patch runs. The tests cover patch,
 * enabler, list, config check and the codec subcommands. They hold the program to one convention:
 * exit 2 for a command-line mistake, reported before anything is written, and exit 1 for a problem
 * inside a named file or a failed step.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Files.h"
#include "plist/Codec.h"
#include "samplebundle/SampleBundle.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// status stays -1 when the program did not exit normally, for example when a signal killed it.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Wraps a string in single quotes for the shell; each embedded quote becomes '\'' (close, escaped
// quote, reopen), so "it's" becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Reads the whole file byte for byte; if the file cannot be opened, nothing is copied and the
// result is an empty string.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the quorvane program in a home of its own, its output captured.
struct Quorvane : ::testing::Test {
    qv::test::TemporaryFolder root;

    // Each run overwrites the same out and err files, so an Outcome reflects only the latest run.
    Outcome run(const std::vector<std::string>& arguments) {
        fs::create_directories(root / "home/Desktop");
        // The program path comes from the build's runtime folder, not from PATH.
        std::string command = "HOME=" + quoted((root / "home").string()) +
                              " XDG_CONFIG_HOME= XDG_DATA_HOME= " +
                              quoted((fs::path(QV_RUNTIME_DIR) / "quorvane").string());
        for (const auto& a : arguments) {
            command += " " + quoted(a);
        }
        // Standard output and standard error go to separate files, so tests can require one of
        // them to be empty.
        command += " >" + quoted((root / "out").string()) + " 2>" + quoted((root / "err").string());
        // std::system returns a wait status; WIFEXITED and WEXITSTATUS turn it into the program's
        // own exit code.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(root / "out"),
                readText(root / "err")};
    }
    // Writes the sample bundle at source/AppleHDA.kext; EXPECT rather than ASSERT lets the calling
    // test go on and report its own failures.
    fs::path sampleBundle() {
        const fs::path bundle = root / "source/AppleHDA.kext";
        fs::create_directories(bundle.parent_path());
        EXPECT_TRUE(qv::sample::writeBundle(bundle, qv::sample::BundleOptions{}).ok());
        return bundle;
    }
};

// A desktop codec with a chosen patch codec and layout 9 should write a Clover configuration under
// results/10ec0892/2.4.1fc1 whose last KextsToPatch entry has the expected Find bytes and whose
// audio Inject is the layout as a string. It should also write the enabler folder named for the
// layout.
TEST_F(Quorvane, PatchRunsADesktopCodecIntoTheOutputFolder) {
    const fs::path bundle = sampleBundle();
    const fs::path output = root / "results";
    const Outcome o =
        run({"patch", "--kext", bundle.string(), "--desktop", "Realtek ALC892", "--patch-codec",
             "ADI 1988B", "--layout", "9", "--output", output.string()});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_NE(o.out.find("AppleHDA binary succesfully patched!\n"), std::string::npos);
    // Output goes to a file here, so the program must not emit terminal colour escapes.
    EXPECT_EQ(o.out.find("\033["), std::string::npos) << "no colour when not on a terminal";
    auto config = qv::plist::readDictionary(output / "10ec0892/2.4.1fc1/Clover/config.plist");
    ASSERT_TRUE(config.ok());
    const auto& patches = *config->dict("KernelAndKextPatches")->array("KextsToPatch");
    EXPECT_EQ(*patches.back().dict()->data("Find"), (qv::plist::Data{0x8b, 0x19, 0xd4, 0x11}));
    EXPECT_EQ(*config->dict("Devices")->dict("Audio")->string("Inject"), "9");
    EXPECT_TRUE(fs::exists(output / "DUVIdovezi9/DUVIdovezi.kext"));
    // With --output given, nothing goes to the default folder on the home Desktop.
    EXPECT_FALSE(fs::exists(root / "home/Desktop/OstrelAudio"));
}

// Dropped resource files (Platforms.xml, an Info.plist with an AppleHDAHardwareConfigDriver
// personality, and layout12.xml) with a dashed codec id are accepted. The layout file ends up
// zlib-compressed inside aDummyHDA.kext in the output.
TEST_F(Quorvane, PatchTakesDroppedResourcesWithTheirCodecId) {
    const fs::path bundle = sampleBundle();
    const fs::path user = root / "user";
    fs::create_directories(user);
    const qv::plist::Dictionary personality{{"IOClass", "AppleHDAHardwareConfigDriver"}};
    ASSERT_TRUE(qv::plist::writeFile(user / "Platforms.xml", qv::plist::Dictionary{}).ok());
    ASSERT_TRUE(qv::plist::writeFile(
                    user / "Info.plist",
                    qv::plist::Dictionary{
                        {"IOKitPersonalities",
                         qv::plist::Dictionary{{"HDA Hardware Config Resource", personality}}}})
                    .ok());
    ASSERT_TRUE(qv::plist::writeFile(user / "layout12.xml", qv::plist::Dictionary{}).ok());
    const fs::path output = root / "results";
    const Outcome o =
        run({"patch", "--kext", bundle.string(), (user / "Platforms.xml").string(),
             (user / "Info.plist").string(), (user / "layout12.xml").string(), "--codec-id",
             "10EC-0887", "--layout", "12", "--output", output.string()});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_NE(o.out.find("layout12.xml compressed and copied!\n"), std::string::npos) << o.out;
    EXPECT_TRUE(fs::exists(
        output / "10ec0887/2.4.1fc1/Clover/aDummyHDA.kext/Contents/Resources/layout12.xml.zlib"));
    EXPECT_TRUE(fs::exists(output / "DUVIdovezi12/DUVIdovezi.kext"));
}

// Without --kext the program looks at the system path; when no bundle is there, the run stops with
// exit 1, an error line naming the path, and nothing on standard output.
TEST_F(Quorvane, PatchThatStopsWithARedLineExitsWithOneAndSaysSoOnStandardError) {
    const Outcome o =
        run({"patch", "--desktop", "Realtek ALC887", "-o", (root / "results").string()});
    EXPECT_EQ(o.status, 1) << o.out << o.err;
    EXPECT_EQ(o.err,
              "quorvane patch: No AppleHDA.kext at /System/Library/Extensions/AppleHDA.kext, "
              "aborting.\n");
    EXPECT_EQ(o.out, "") << "nothing is asked before the driver bundle is found";
}

// A codec name matches regardless of letter case, and by its model part alone.
TEST_F(Quorvane, PatchFindsCodecNamesInAnyCaseAndByModel) {
    const std::string bundle = sampleBundle().string();
    for (const char* name : {"realtek alc887", "ALC887", "alc887"}) {
        const Outcome o = run({"patch", "--kext", bundle, "--desktop", name, "--output",
                               (root / "results").string()});
        EXPECT_EQ(o.status, 0) << name << "\n" << o.out << o.err;
        EXPECT_TRUE(fs::exists(root / "results/10ec0887")) << name;
    }
    // Each case pairs extra arguments with the hint expected on standard error when the name is in
    // the wrong menu, incomplete, or unknown.
    struct Case {
        std::vector<std::string> arguments;
        std::string hint;
    };
    const Case cases[] = {
        {{"--desktop", "Realtek ALC269"},
         "\"Realtek ALC269\" is a laptop codec: use --laptop \"Realtek ALC269\""},
        {{"--laptop", "alc892"}, "\"Realtek ALC892\" is a desktop codec: use --desktop"},
        {{"--desktop", "ALC88"}, "closest --desktop names: Realtek ALC882"},
        {{"--desktop", "Realtek"}, "no desktop codec named \"Realtek\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"patch", "--kext", bundle};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Outcome o = run(arguments);
        // Every case is a usage error even though the bundle given is valid, because the name is
        // checked first.
        EXPECT_EQ(o.status, 2) << c.arguments.back();
        EXPECT_NE(o.err.find(c.hint), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << "the name is checked before the bundle is read";
    }
}

// A codec id in the 0x form is accepted, and the layout comes from the file name layout7.xml when
// no --layout is given. The LayoutID of 5 inside the file is only reported and does not fail the
// run.
TEST_F(Quorvane, PatchTakesACodecIdAsLinuxShowsIt) {
    const fs::path bundle = sampleBundle();
    const fs::path user = root / "user";
    fs::create_directories(user);
    const qv::plist::Dictionary personality{{"IOClass", "AppleHDAHardwareConfigDriver"}};
    ASSERT_TRUE(qv::plist::writeFile(user / "Platforms.xml", qv::plist::Dictionary{}).ok());
    ASSERT_TRUE(qv::plist::writeFile(
                    user / "Info.plist",
                    qv::plist::Dictionary{
                        {"IOKitPersonalities",
                         qv::plist::Dictionary{{"HDA Hardware Config Resource", personality}}}})
                    .ok());
    ASSERT_TRUE(
        qv::plist::writeFile(user / "layout7.xml", qv::plist::Dictionary{{"LayoutID", 5}}).ok());
    const fs::path output = root / "results";
    const Outcome o = run({"patch", "--kext", bundle.string(), (user / "Platforms.xml").string(),
                           (user / "Info.plist").string(), (user / "layout7.xml").string(),
                           "--codec-id", "0x10ec0887", "--output", output.string()});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    // The output folder must be 10ec0887: the "0x" is stripped rather than counted as part of the
    // eight digits.
    EXPECT_TRUE(fs::exists(output / "10ec0887")) << "the 0x prefix is dropped, not a digit";
    EXPECT_TRUE(fs::exists(output / "DUVIdovezi7/DUVIdovezi.kext")) << "layout7.xml gives 7";
    EXPECT_NE(o.out.find("layout7.xml holds LayoutID 5, not 7"), std::string::npos) << o.out;
}

// Any red line fails the command, whether the run stopped there (the enabler's folder is a
// file) or went on past it (a refused dropped configuration, then a fresh one).
TEST_F(Quorvane, PatchThatPrintedARedLineExitsWithOne) {
    // Both cases share one output folder and one bundle, so the second case runs after the first
    // one's leftovers.
    const fs::path bundle = sampleBundle();
    const fs::path output = root / "results";
    const fs::path config = root / "user/config.plist";
    fs::create_directories(output);
    fs::create_directories(config.parent_path());
    // A plain file sits where the layout-9 enabler folder would go, so moving the outputs into
    // place fails.
    std::ofstream(output / "DUVIdovezi9") << "kept";
    // A truncated property list passed as a dropped configuration, so it is refused while the run
    // goes on with a fresh configuration.
    std::ofstream(config) << "<plist><dict><key>Boot";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--layout", "9"}, "Error moving the outputs into " + output.string()},
        {{"--layout", "7", config.string()}, config.string() + " is a damaged property list ("},
    };
    for (const auto& [extra, red] : cases) {
        std::vector<std::string> arguments = {"patch",        "--kext",         bundle.string(),
                                              "--desktop",    "Realtek ALC887", "--output",
                                              output.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const Outcome o = run(arguments);
        EXPECT_EQ(o.status, 1) << red << "\n" << o.out << o.err;
        EXPECT_NE(o.err.find(red), std::string::npos) << o.err;
    }
    // The blocking file must come out of the failed move unchanged.
    EXPECT_EQ(readText(output / "DUVIdovezi9"), "kept");
    // The second case went past its refused file and still wrote a fresh Clover configuration.
    EXPECT_TRUE(fs::exists(output / "10ec0887/2.4.1fc1/Clover/config.plist"));
}

TEST_F(Quorvane, PatchUsageErrorsExitWithTwo) {
    // None of the arguments below reach a run that writes anything: each case must be a usage
    // error.
    const std::string bundle = sampleBundle().string();
    const std::vector<std::vector<std::string>> cases = {
        {"patch"},
        {"patch", "--desktop", "Realtek ALC887", "--laptop", "Realtek ALC269"},
        {"patch", "--desktop", "No Such Codec"},
        {"patch", "--kext", (root / "MyHDA.kext").string(), "--desktop", "Realtek ALC887"},
        {"patch", "--kext", bundle, "--desktop", "Realtek ALC887", "--layout", "8"},
        {"patch", "--kext", bundle, "--desktop", "Realtek ALC892", "--patch-codec", "ALC 888"},
        {"patch", "--kext", bundle, "--codec-id", "10ec0887"},
        {"patch", "--layout", "x", "--desktop", "Realtek ALC887"},
        {"patch", "--kext", bundle, "--desktop", "Realtek ALC887", "--layout", "99999999999"},
        {"patch", "--kext", (root / "missing/AppleHDA.kext").string(), "--desktop", "ALC887"},
        {"patch", "--kext", bundle, "--desktop", "ALC887", (root / "missing.plist").string()},
        {"patch", "--kext", bundle, "--desktop", "ALC887", bundle + "/Contents/MacOS/AppleHDA"},
        {"patch", "--kext", bundle, "--desktop", "ALC887", (root / "notes.plist").string()},
        {"patch", "--kext", bundle, "--desktop", "ALC887", (root / "user/layout3.xml").string()},
        {"patch", "--kext", bundle, (root / "user/Platforms.xml").string(),
         (root / "user/Info.plist").string(), (root / "user/layout3.xml").string(),
         (root / "user/layout5.xml").string(), "--codec-id", "10ec0887"},
        {"patch", "--kext", bundle, (root / "user/Platforms.xml").string(),
         (root / "user/Info.plist").string(), (root / "user/layout3.xml").string(), "--codec-id",
         "0x10ec08920"},
        {"patch", "--kext", bundle, (root / "user/Platforms.xml").string(),
         (root / "user/Info.plist").string(), (root / "user/layout3.xml").string(), "--codec-id",
         "10ec0g92"},
        {"patch", "--kext", bundle, (root / "user/Platforms.xml").string(),
         (root / "user/Info.plist").string(), (root / "user/layout3.xml").string(), "--codec-id",
         "0x0000abcd"},
    };
    // The dropped files are created after the case list is built, which is fine because the cases
    // hold only path strings.
    fs::create_directories(root / "user");
    // Empty dictionaries are enough for these files to be readable; the cases fail on the command
    // line itself.
    for (const char* name : {"Platforms.xml", "Info.plist", "layout3.xml", "layout5.xml"}) {
        ASSERT_TRUE(qv::plist::writeFile(root / "user" / name, qv::plist::Dictionary{}).ok());
    }
    ASSERT_TRUE(
        qv::plist::writeFile(root / "notes.plist", qv::plist::Dictionary{{"Note", "x"}}).ok());
    fs::create_directories(root / "plain");
    // A regular file named like a driver bundle, for the second loop below.
    std::ofstream(root / "plain/AppleHDA.kext") << "not a bundle\n";
    for (const auto& arguments : cases) {
        const Outcome o = run(arguments);
        EXPECT_EQ(o.status, 2) << arguments.back() << "\n" << o.out << o.err;
        // Every usage message starts with the subcommand prefix.
        EXPECT_TRUE(o.err.starts_with("quorvane patch: ")) << arguments.back() << "\n" << o.err;
        // "Scanning" would mean the run had started working before the error was found.
        EXPECT_EQ(o.out.find("Scanning"), std::string::npos)
            << "nothing is said before a usage error: " << o.out;
    }
    // A plain file named like a driver bundle is said to be one.
    for (const auto& arguments :
         {std::vector<std::string>{"patch", "--kext", (root / "plain/AppleHDA.kext").string(),
                                   "--desktop", "ALC887"},
          std::vector<std::string>{"patch", "--desktop", "ALC887",
                                   (root / "plain/AppleHDA.kext").string()}}) {
        // The plain file is refused as a bundle whether it is given with --kext or as a loose
        // argument.
        const Outcome o = run(arguments);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("a file, not a driver bundle"), std::string::npos) << o.err;
    }
}

// What is wrong inside a file the command line names fails the command (exit 1), as in every
// command; what is wrong with the command line is a usage error (exit 2).
TEST_F(Quorvane, UnreadableInputExitsWithOne) {
    // Each case points a command at a file whose contents cannot be parsed: a text dump or a
    // cut-off property list.
    const std::string bundle = sampleBundle().string();
    std::ofstream(root / "garbage.txt") << "garbage\n";
    std::ofstream(root / "garbage.plist") << "<plist\n";
    const std::string dump = (root / "garbage.txt").string();
    const std::string plist = (root / "garbage.plist").string();
    const std::vector<std::vector<std::string>> cases = {
        {"patch", "--kext", bundle, "--codec-dump", dump, "--layout", "7"},
        {"patch", "--kext", bundle, "--desktop", "ALC887", "--fit-dump", dump},
        {"patch", "--kext", bundle, "--desktop", "ALC887", "--opencore-config", plist},
        {"config", "check", plist},
        {"codec", "show", dump},
        {"codec", "fit", dump},
    };
    for (const auto& arguments : cases) {
        const Outcome o = run(arguments);
        EXPECT_EQ(o.status, 1) << arguments[1] << " " << arguments.back() << "\n" << o.err;
        // The prefix names the subcommand: patch runs use "quorvane patch: ", the others add their
        // second word, for example "quorvane codec show: ".
        EXPECT_TRUE(o.err.starts_with("quorvane " + arguments[0] +
                                      (arguments[0] == "patch" ? "" : " " + arguments[1]) + ": "))
            << o.err;
    }
    // A failed read must not leave a default output folder on the Desktop.
    EXPECT_FALSE(fs::exists(root / "home/Desktop/OstrelAudio"));
}

// A bundle as macOS 13 and later keep it on disk, without its executable, is refused before a
// line says anything is made.
TEST_F(Quorvane, PatchRefusesABundleWithoutItsExecutableFirst) {
    // Removing Contents/MacOS leaves a bundle with no executable.
    const fs::path bundle = sampleBundle();
    fs::remove_all(bundle / "Contents/MacOS");
    for (const auto& arguments :
         {std::vector<std::string>{"patch", "--kext", bundle.string(), "--desktop", "ALC887"},
          std::vector<std::string>{"patch", "--desktop", "ALC887", bundle.string()}}) {
        // Both ways of naming the bundle must fail with exit 1, with nothing on standard output
        // and an error that points to the Kernel Debug Kit.
        const Outcome o = run(arguments);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_EQ(o.out, "") << "nothing is said to be ready or created";
        EXPECT_TRUE(o.err.starts_with("quorvane patch: " + bundle.string() +
                                      " has no executable (Contents/MacOS/AppleHDA)"))
            << o.err;
        EXPECT_NE(o.err.find("Kernel Debug Kit"), std::string::npos) << o.err;
    }
    EXPECT_FALSE(fs::exists(root / "home/Desktop/OstrelAudio"));
}

// Usage errors of every subcommand exit 2 with a message that says what to give instead, before
// anything is written: mistyped options, missing files, out-of-range layouts, outputs inside a
// driver bundle, a codec dump given where the run takes other files.
TEST_F(Quorvane, UsageErrorsOfEverySubcommandSayWhatToGive) {
    const std::string bundle = sampleBundle().string();
    // The same codec dump fixture; in one case below it is passed as a loose file, where patch
    // expects it only after --codec-dump.
    const std::string dump = std::string(QV_FIXTURES_DIR) + "/codec/handmade.txt";
    const std::string missing = (root / "missing.txt").string();
    const std::string output = (root / "results").string();
    const fs::path config = root / "user/config.plist";
    fs::create_directories(config.parent_path());
    ASSERT_TRUE(
        qv::plist::writeFile(config, qv::plist::Dictionary{{"Boot", qv::plist::Dictionary{}}})
            .ok());
    const struct {
        std::vector<std::string> arguments;
        std::string said;
    } cases[] = {
        {{"patch", "--kext", bundle, "--desktp", "ALC887"},
         "quorvane patch: unknown option \"--desktp\"; did you mean \"--desktop\"?\n"},
        {{"list", "--jsn"}, "quorvane list: unknown option \"--jsn\"; did you mean \"--json\"?\n"},
        {{"patch", "--kext", bundle, "--codec-id", "10ec088", missing},
         "quorvane patch: --codec-id 10ec088 has 7 hex digits: a codec ID has 8"},
        {{"patch", "--kext", bundle, "--desktop", "ALC887", dump},
         "a codec dump, which the run takes with --codec-dump " + dump},
        {{"codec", "show", missing}, "File does not exist"},
        {{"codec", "resources", missing, "--layout", "3", "-o", output}, "File does not exist"},
        {{"codec", "verify", dump, missing}, "File does not exist"},
        {{"codec", "resources", dump, "--layout", "4294967296", "-o", output},
         "\"4294967296\" is not a layout id"},
        {{"config", "check", config.string(), "--layout", "0"}, "\"0\" is not a layout id"},
        {{"enabler", "7", "-o", bundle + "/Contents/out"},
         "lies inside the driver bundle " + bundle},
        {{"codec", "resources", dump, "--layout", "3", "-o", bundle + "/Contents/out"},
         "lies inside the driver bundle " + bundle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments[1]);
        const Outcome o = run(c.arguments);
        EXPECT_EQ(o.status, 2) << o.out << o.err;
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
        // After every case, neither the results folder nor a folder inside the bundle may exist,
        // so refusal comes before any write.
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(bundle + "/Contents/out"));
    }
}

TEST_F(Quorvane, EnablerBuildsTheKextForALayout) {
    const fs::path output = root / "results";
    // The layout is a plain argument to enabler; the kext goes into a folder named DUVIdovezi
    // followed by the layout.
    const Outcome o = run({"enabler", "28", "--output", output.string()});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    EXPECT_EQ(o.out, "\nDUVIdovezi.kext created with layout-id 28!\nWritten to " +
                         (output / "DUVIdovezi28/DUVIdovezi.kext").string() + "\n");
    auto description =
        qv::plist::readDictionary(output / "DUVIdovezi28/DUVIdovezi.kext/Contents/Info.plist");
    ASSERT_TRUE(description.ok());
    // 28 is 0x1c, stored in layout-id as four bytes with the low byte first.
    EXPECT_EQ(*description->dict("IOKitPersonalities")
                   ->dict("DUVIdovezi")
                   ->dict("HDAProperties")
                   ->data("layout-id"),
              (qv::plist::Data{0x1c, 0, 0, 0}));
    fs::remove_all(output / "DUVIdovezi28/DUVIdovezi.kext");
    // A regular file is put where the kext folder was; the next run must replace it and exit 0.
    std::ofstream(output / "DUVIdovezi28/DUVIdovezi.kext") << "junk\n";
    EXPECT_EQ(run({"enabler", "28", "--output", output.string()}).status, 0);
    EXPECT_TRUE(fs::exists(output / "DUVIdovezi28/DUVIdovezi.kext/Contents/Info.plist"));
    // Zero, negative numbers, text, and values past 4294967295 are each refused with the same
    // range message.
    for (const char* layout : {"0", "-3", "abc", "4294967296", "4294967297", "99999999999"}) {
        const Outcome refused = run({"enabler", layout, "--output", output.string()});
        EXPECT_EQ(refused.status, 2) << layout;
        EXPECT_NE(refused.err.find("a whole number from 1 to 4294967295"), std::string::npos)
            << layout << ": " << refused.err;
    }
    // The top of the range, 4294967295, is accepted and names its folder with all ten digits.
    EXPECT_EQ(run({"enabler", "4294967295", "-o", output.string()}).status, 0);
    EXPECT_TRUE(fs::exists(output / "DUVIdovezi4294967295/DUVIdovezi.kext"));
}

TEST_F(Quorvane, ListShowsNamesCodecIdsAndPatchCodecs) {
    const Outcome o = run({"list"});
    ASSERT_EQ(o.status, 0) << o.err;
    for (const char* text :
         {"Desktop codecs (--desktop NAME):", "  Name                     Codec ID   Patch codec",
          "  Realtek ALC887           10ec0887   ADI 1988B\n", "Laptop codecs (--laptop NAME):",
          "Supported codecs (--codec-id HEX):", "  Realtek ALC898           10ec0899   ADI 1988B\n",
          "ALC 885 or ADI 1988B", "  ADI 1984                 11d41984   (none)\n"}) {
        EXPECT_NE(o.out.find(text), std::string::npos) << text << "\n" << o.out;
    }
    // In each listing the codec ID column starts where its heading does, past the longest name,
    // and every codec ID is in small letters.
    std::istringstream lines(o.out);
    // Remains npos until a heading line is seen, so lines before the first listing are skipped.
    std::size_t column = std::string::npos;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Codec ID") != std::string::npos) {
            // Each heading resets the column, because every listing aligns to its own longest
            // name.
            column = line.find("Codec ID");
            continue;
        }
        // Only rows indented by two spaces after a heading are checked; the heading line itself
        // was handled above.
        if (line.empty() || !line.starts_with("  ") || column == std::string::npos) {
            continue;
        }
        // The row must be long enough to hold eight characters of codec ID starting at the
        // heading's column.
        ASSERT_GT(line.size(), column + 8) << line;
        // The ID must begin exactly at the column: a space just before it and a character at it.
        EXPECT_EQ(line[column - 1], ' ') << line;
        EXPECT_NE(line[column], ' ') << line;
        const std::string id = line.substr(column, 8);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
    }
    // A codec with several model names lists them joined on one row before its ID.
    EXPECT_NE(o.out.find("Realtek ALC259, ALC269VB, ALC271X 10ec0269"), std::string::npos) << o.out;
    const Outcome json = run({"list", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // The JSON output begins with the catalogue version.
    EXPECT_TRUE(json.out.starts_with("{\"catalogueVersion\": ")) << json.out;
    EXPECT_NE(json.out.find("{\"name\": \"Realtek ALC892\", \"codecId\": \"10ec0892\", "
                            "\"patchCodecs\": [\"ALC 885\", \"ADI 1988B\"]}"),
              std::string::npos)
        << json.out;
    // A catalogue entry carries its layouts with the devices each names.
    EXPECT_NE(json.out.find("{\"name\": \"Realtek ALC892\", \"codecId\": \"10ec0892\", "
                            "\"patchCodecs\": [\"ALC 885\", \"ADI 1988B\"], \"layouts\": "
                            "[{\"layout\": 5, \"outputs\": [\"LineOut\", \"Headphone\"], "
                            "\"inputs\": [\"ExtMic\", \"LineIn\", \"Mic\"]}, {\"layout\": 7, "),
              std::string::npos)
        << json.out;
}

// One name a line in the shortest form --desktop or --laptop takes (the completions offer them):
// the model alone, as every model is the only one of its name in each menu.
TEST_F(Quorvane, ListNamesGivesTheNamesAPatchRunTakes) {
    // Desktop names are printed one per line, model only, so no space appears anywhere in the
    // output.
    const Outcome desktops = run({"list", "--names", "desktops"});
    ASSERT_EQ(desktops.status, 0) << desktops.err;
    EXPECT_NE(desktops.out.find("\nALC887\nALC888\n"), std::string::npos) << desktops.out;
    EXPECT_EQ(desktops.out.find(' '), std::string::npos) << desktops.out;
    const Outcome laptops = run({"list", "--names", "laptops"});
    EXPECT_NE(laptops.out.find("\nALC269\n"), std::string::npos) << laptops.out;
    // The laptop list must not contain desktop models.
    EXPECT_EQ(laptops.out.find("ALC887"), std::string::npos) << laptops.out;
    // Only desktops and laptops are valid for --names, and --names cannot be combined with --json.
    EXPECT_EQ(run({"list", "--names", "supported"}).status, 2);
    EXPECT_EQ(run({"list", "--names", "desktops", "--json"}).status, 2);
}

TEST_F(Quorvane, CommandLineConventions) {
    // With no arguments the program prints usage and exits 2; a misspelled command gets a
    // suggestion; --help exits 0 and prints to standard output.
    const Outcome bare = run({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(bare.err.find("Usage:"), std::string::npos) << bare.err;
    const Outcome typo = run({"lsit"});
    EXPECT_EQ(typo.status, 2);
    EXPECT_EQ(typo.err, "quorvane: unknown command \"lsit\"; did you mean \"list\"?\n");
    const Outcome help = run({"patch", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("-o,--output"), std::string::npos) << help.out;
}

TEST_F(Quorvane, PatchMergesIntoTheNamedOpenCoreConfiguration) {
    const fs::path bundle = sampleBundle();
    const fs::path output = root / "results";
    const fs::path user = root / "EFI/OC/config.plist";
    fs::create_directories(user.parent_path());
    const qv::plist::Dictionary config{{"Kernel", qv::plist::Dictionary{}},
                                       {"Misc", qv::plist::Dictionary{}}};
    // The user's file bytes are recorded first, to prove later that the merge wrote only a copy.
    ASSERT_TRUE(qv::plist::writeFile(user, config).ok());
    const std::string userBytes = readText(user);
    const Outcome o =
        run({"patch", "--kext", bundle.string(), "--desktop", "Realtek ALC892", "--layout", "7",
             "--opencore-config", user.string(), "--device-path", "PciRoot(0x0)/Pci(0x1f,0x3)",
             "--bootloader", "opencore", "--output", output.string()});
    ASSERT_EQ(o.status, 0) << o.out << o.err;
    const fs::path version = output / "10ec0892/2.4.1fc1";
    // With the OpenCore bootloader chosen, no Clover configuration is written.
    EXPECT_FALSE(fs::exists(version / "Clover/config.plist"));
    auto merged = qv::plist::readDictionary(version / "OpenCore/config.plist");
    ASSERT_TRUE(merged.ok());
    // The user's keys keep their order, and DeviceProperties is appended after them.
    EXPECT_EQ(merged->keys(), (std::vector<std::string>{"Kernel", "Misc", "DeviceProperties"}));
    // The device path given on the command line becomes a key under DeviceProperties → Add.
    EXPECT_TRUE(merged->dict("DeviceProperties")->dict("Add")->dict("PciRoot(0x0)/Pci(0x1f,0x3)"));
    EXPECT_TRUE(fs::is_directory(version / "OpenCore/Kexts/DUVIdovezi.kext"));
    EXPECT_EQ(readText(user), userBytes);
}

// What would override the patched driver is mended in the merged copy, unless the user's values
// are to be kept, and the rule is said; a terminal is never told to drag anything, nor that an item
// was copied before it is in place.
TEST_F(Quorvane, PatchMendsTheMergedConfigurationUnlessTheUsersValuesAreKept) {
    const fs::path bundle = sampleBundle();
    const fs::path user = root / "EFI/OC/config.plist";
    fs::create_directories(user.parent_path());
    // The user's configuration loads AppleALC.kext and has it enabled, which is what the mend
    // switches off.
    const qv::plist::Dictionary config{
        {"Kernel",
         qv::plist::Dictionary{{"Add", qv::plist::Array{qv::plist::Dictionary{
                                           {"BundlePath", "AppleALC.kext"}, {"Enabled", true}}}}}},
        {"Misc", qv::plist::Dictionary{}}};
    ASSERT_TRUE(qv::plist::writeFile(user, config).ok());
    const std::string userBytes = readText(user);
    // The same configuration runs twice into separate output folders: once mended, once with
    // --keep-config-values.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "mended");
        const fs::path output = root / (keep ? "kept" : "mended");
        std::vector<std::string> arguments{"patch",       "--kext",         bundle.string(),
                                           "--desktop",   "Realtek ALC892", "--opencore-config",
                                           user.string(), "--output",       output.string()};
        if (keep) {
            arguments.push_back("--keep-config-values");
        }
        const Outcome o = run(arguments);
        ASSERT_EQ(o.status, 0) << o.out << o.err;
        auto merged = qv::plist::readDictionary(output / "10ec0892/2.4.1fc1/OpenCore/config.plist");
        ASSERT_TRUE(merged.ok());
        // Mended, Enabled becomes false; kept, it stays true, so the expected value is keep
        // itself.
        EXPECT_EQ(*merged->dict("Kernel")->array("Add")->front().dict()->find("Enabled"),
                  qv::plist::Value(keep));
        const std::string said =
            keep ? "Your OpenCore config.plist: Kernel → Add[0] loads AppleALC.kext"
                 : "Your OpenCore config.plist, in the merged copy: Kernel → Add[0] "
                   "(AppleALC.kext) → Enabled: true changed to false\n";
        EXPECT_NE(o.out.find(said), std::string::npos) << o.out;
        // The command line's rule is said, with the two routes, where it switches AppleALC off.
        for (const char* rule : {"Your configuration loads AppleALC: this run takes the patched "
                                 "driver's route and switches AppleALC off in the merged copy",
                                 "\nAppleALC with a layout: ",
                                 "\nThe patched driver with AppleALC off: macOS up to 10.15"}) {
            // The route explanation appears only when the run switches AppleALC off.
            EXPECT_EQ(o.out.find(rule) != std::string::npos, !keep) << rule << " in\n" << o.out;
        }
        // None of these words may appear in either run's output.
        for (const char* word : {"drag", "copied to", "Enoch"}) {
            EXPECT_EQ(o.out.find(word), std::string::npos) << word << " in\n" << o.out;
        }
    }
    EXPECT_EQ(readText(user), userBytes) << "the user's file itself is never written";
}

TEST_F(Quorvane, OpenCoreConfigurationThatIsNoneIsRefusedBeforeAnythingIsWritten) {
    const fs::path bundle = sampleBundle();
    const fs::path output = root / "results";
    fs::create_directories(root / "user");
    const fs::path text = root / "user/notes.txt";
    // Not a property list at all.
    std::ofstream(text) << "not a property list";
    const fs::path clover = root / "user/config.plist";
    // A dictionary with Clover's top-level keys, which is refused as an OpenCore configuration.
    ASSERT_TRUE(
        qv::plist::writeFile(
            clover, qv::plist::Dictionary{{"Boot", qv::plist::Dictionary{}},
                                          {"KernelAndKextPatches", qv::plist::Dictionary{}}})
            .ok());
    for (const auto& [file, reason] :
         {std::pair{text, "because it is not a property-list dictionary"},
          std::pair{clover, "because it is a Clover configuration, not an OpenCore one!"}}) {
        const Outcome o = run({"patch", "--kext", bundle.string(), "--desktop", "Realtek ALC892",
                               "--opencore-config", file.string(), "--output", output.string()});
        EXPECT_EQ(o.status, 1) << o.out << o.err;
        // The refusal is searched for in both streams together, and nothing may be written when it
        // happens.
        EXPECT_NE((o.out + o.err).find("refusing " + file.string() + ",\n" + reason),
                  std::string::npos)
            << o.out << o.err;
        EXPECT_FALSE(fs::exists(output));
    }
    // A root with no device, and a function number outside the accepted range, are both refused as
    // device paths with exit 2.
    for (const char* bad : {"PciRoot(0x0)", "PciRoot(0x0)/Pci(0x1f,0x9)"}) {
        const Outcome o = run({"patch", "--kext", bundle.string(), "--desktop", "Realtek ALC892",
                               "--device-path", bad, "--output", output.string()});
        EXPECT_EQ(o.status, 2) << bad;
        EXPECT_NE(o.err.find("not a device path"), std::string::npos) << o.err;
    }
    // An unknown bootloader name is a usage error before any bundle is looked for.
    EXPECT_EQ(run({"patch", "--desktop", "Realtek ALC892", "--bootloader", "grub"}).status, 2);
}

}  // namespace
