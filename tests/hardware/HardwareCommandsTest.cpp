/*
 * Runs the built quorvane program through the shell and checks the exact output and exit status of
 * its "detect" and "pci" commands. The inputs are the fixture tree, trees written with FakeSysfs
 * and empty folders. runQuorvane joins the program path from QV_RUNTIME_DIR with arguments that
 * quoted() has wrapped for the shell, collects everything the child writes to standard output, and
 * turns the wait status into an exit code. An empty folder is passed as --proc so the host's own
 * sound cards never appear in the output. Exit status 0 means a report was printed, even one with
 * no codecs; 1 means pci found no devices; 2 means a path given on the command line does not
 * exist.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "hardware/HardwareFixtures.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <string>

namespace {

// Output of one run of the program.
struct CommandOutput {
    // Stays -1 when popen fails or the child does not exit normally, so these cases cannot be
    // confused with a real exit code.
    int exitStatus = -1;
    std::string out;
};

// Runs the quorvane program with the arguments (already quoted for the shell), capturing its
// standard output; standard error is discarded.
CommandOutput runQuorvane(const std::string& arguments) {
    // The program path is single-quoted so spaces in the build directory survive; dropping stderr
    // keeps diagnostics out of the compared text.
    const std::string command =
        "'" + std::string(QV_RUNTIME_DIR) + "/quorvane' " + arguments + " 2>/dev/null";
    CommandOutput result;
    // Mode "r" connects the child's standard output to this stream.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    // fread returns 0 at end of stream, which ends the loop; output of any length is appended in
    // 4,096-byte pieces.
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        result.out.append(buffer, n);
    }
    // pclose waits for the child and gives its raw wait status, not the exit code.
    const int status = ::pclose(pipe);
    // A child killed by a signal has no exit code, so it is reported as -1.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes make the shell pass the path as one argument.
std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

TEST(DetectCommand, PrintsEveryCodecTheProposalAndTheSourcesRead) {
    // An empty folder as --proc hides any real /proc/asound on the test host.
    qv::test::TemporaryFolder noProc;
    const auto result = runQuorvane("detect --proc " + quoted(noProc.path()) + " --sysfs " +
                                    quoted(qv::test::fakeSysfs()) + " --voodoo-dump " +
                                    quoted(qv::test::hardwareFixture("voodoo-dump.txt")));
    EXPECT_EQ(result.exitStatus, 0);
    // The codec blocks follow key order, so "0x10EC0892" comes before "0x80862805"; a blank line
    // ends each block.
    EXPECT_TRUE(result.out.starts_with(
        "Hardware info:\n- Realtek ALC892 (10ec:0892) Rev.(00100302)\n"
        "- Controller 8086:1c20 (sub-ven:1043:8445)\n- Driver: snd_hda_intel\n\n"))
        << result.out;
    EXPECT_NE(result.out.find("- Intel Cougar Point (8086:2805) Rev.(00100000)\n"
                              "- Controller 8086:1c20 (sub-ven:1043:8445)\n"),
              std::string::npos)
        << result.out;
    // The proposal is lower-cased without "0x". Address 0 and card 0 come from hwC0D0. Slot 1b.0
    // becomes Pci(0x1b,0x0). The source line counts 2 codecs from each source, 1 of them shared
    // and described from sysfs.
    EXPECT_NE(result.out.find("\nProposed codec ID: 10ec0892\nCodec address: 0 (card 0)\n"
                              "Patch for it with quorvane patch --desktop \"Realtek ALC892\"; "
                              "quorvane codec fit /proc/asound/card0/codec#0 says which of the "
                              "entry's layouts fits this board.\n"
                              "Audio controller device path: "
                              "PciRoot(0x0)/Pci(0x1b,0x0)\nRead from " +
                              (qv::test::fakeSysfs() / "class/sound").string() +
                              " (the kernel's HDA driver): 2 codecs; VoodooHDA dump " +
                              qv::test::hardwareFixture("voodoo-dump.txt").string() +
                              ": 2 codecs (1 also in sysfs, described from sysfs)\n"),
              std::string::npos)
        << result.out;

    // Without --voodoo-dump every codec has the source "sysfs".
    const auto json = runQuorvane("detect --json --proc " + quoted(noProc.path()) + " --sysfs " +
                                  quoted(qv::test::fakeSysfs()));
    EXPECT_EQ(json.exitStatus, 0);
    // The fields of one codec object appear in this fixed order, with card and address as numbers.
    EXPECT_NE(json.out.find("{\"codecId\": \"0x10EC0892\", \"name\": \"Realtek ALC892\", "
                            "\"revision\": \"0x00100302\", \"controller\": \"0x80861C20\", "
                            "\"subsystem\": \"0x10438445\", \"driver\": \"snd_hda_intel\", "
                            "\"modem\": false, \"source\": \"sysfs\", \"card\": 0, "
                            "\"address\": 0}"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"proposedCodecId\": \"10ec0892\""), std::string::npos);
}

// An analog codec and two modem codecs (Agere/LSI 11c11040 and Si3054 11c13026, which sort
// first) on one controller: the analog codec is proposed and its controller's path given.
TEST(DetectCommand, ProposesTheAnalogCodecBesideModems) {
    qv::test::TemporaryFolder noProc;
    qv::test::TemporaryFolder sysfs;
    qv::test::FakeSysfs machine(sysfs.path());
    machine.addController("1b.0", 0, 0x80861c20, "snd_hda_intel");
    // Both modems (afg 0, mfg 1) sit at addresses 0 and 1; the analog codec at address 2 has both
    // groups and counts as audio.
    machine.addCodec(0, 0, 0x11c11040, 0, 1);
    machine.addCodec(0, 1, 0x11c13026, 0, 1);
    machine.addCodec(0, 2, 0x14f15051, 1, 2);
    const auto text =
        runQuorvane("detect --proc " + quoted(noProc.path()) + " --sysfs " + quoted(sysfs.path()));
    EXPECT_EQ(text.exitStatus, 0);
    // A modem block replaces the controller lines with the modem note, and the revision is the
    // 0x100200 that FakeSysfs writes.
    EXPECT_NE(text.out.find("- Lucent/Agere Systems (Unknown) (11c1:3026) Rev.(00100200)\n"
                            "- A modem (no audio function group)\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("- Conexant CX20561 (Hermosa) (14f1:5051) Rev.(00100200)\n"
                            "- Controller 8086:1c20 (sub-ven:1043:8445)\n"
                            "- Driver: snd_hda_intel\n"),
              std::string::npos)
        << text.out;
    // Address 2 comes from hwC0D2; with no catalogue entry for the codec, the advice is to build
    // from its codec dump instead of patching by name.
    EXPECT_NE(text.out.find("\nProposed codec ID: 14f15051\nCodec address: 2 (card 0)\n"
                            "The catalogue has no entry for this codec: build its resources "
                            "from its dump with quorvane patch --codec-dump "
                            "/proc/asound/card0/codec#2 --layout N.\n"
                            "Audio controller device path: PciRoot(0x0)/Pci(0x1b,0x0)\n"),
              std::string::npos)
        << text.out;

    const auto json = runQuorvane("detect --json --proc " + quoted(noProc.path()) + " --sysfs " +
                                  quoted(sysfs.path()));
    // The modem flag is also written to the JSON record.
    EXPECT_NE(json.out.find("\"codecId\": \"0x11C11040\", \"name\": \"Lucent/Agere Systems "
                            "(Unknown)\", \"revision\": \"0x00100200\", \"controller\": "
                            "\"0x80861C20\", \"subsystem\": \"0x10438445\", \"driver\": "
                            "\"snd_hda_intel\", \"modem\": true"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"proposedCodecId\": \"14f15051\""), std::string::npos) << json.out;
}

TEST(DetectCommand, NoCodecsSaysWhatToCheckOnLinux) {
    qv::test::TemporaryFolder emptySysfs;
    // The same empty folder serves as --proc, so its missing asound folder is named in the
    // message.
    const auto none = runQuorvane("detect --proc " + quoted(emptySysfs.path()) + " --sysfs " +
                                  quoted(emptySysfs.path()));
    EXPECT_EQ(none.exitStatus, 0);
    const std::string sound = (emptySysfs.path() / "class/sound").string();
    // Exact whole output: the hint, the proposal and device path "none", and a source line with 0
    // codecs.
    EXPECT_EQ(none.out,
              "No audio codecs found!\n"
              "On Linux: check that the snd_hda_intel driver is loaded (lsmod | grep snd_hda); "
              "codecs are read from " +
                  sound + "/hwC*D*/vendor_id.\n" + (emptySysfs.path() / "asound").string() +
                  " does not exist: no sound driver of the kernel is loaded.\nOr open a codec "
                  "dump taken where the codec is: quorvane codec fit DUMP says which layout fits "
                  "it, quorvane patch --codec-dump DUMP --layout N builds one for it.\n"
                  "\nProposed codec ID: none\nAudio controller device "
                  "path: none\nRead from " +
                  sound + " (the kernel's HDA driver): 0 codecs\n");
    // Each nonexistent path option gives exit status 2, and none of them prints a report.
    EXPECT_EQ(runQuorvane("detect --sysfs /nonexistent/sys").exitStatus, 2);
    EXPECT_EQ(runQuorvane("detect --voodoo-dump /nonexistent/dump.txt").exitStatus, 2);
    EXPECT_EQ(runQuorvane("detect --proc /nonexistent/proc").exitStatus, 2);
}

TEST(PciCommand, ListsEveryDeviceWithIdsAndNames) {
    // Lines follow slot order. A name missing from pci.ids prints as "unknown ...", and the bridge
    // without a class attribute shows class 000000.
    const auto result = runQuorvane("pci --sysfs " + quoted(qv::test::fakeSysfs()) + " --pci-ids " +
                                    quoted(qv::test::hardwareFixture("pci.ids")));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out,
              "8086:0100 (subsystem 1043:844d) class 060000: Intel Corporation, 2nd Generation "
              "Core Processor Family DRAM Controller [Bridge, Host bridge]\n"
              "8086:1c20 (subsystem 1043:8445) class 040300: Intel Corporation, 6 Series/C200 "
              "Series Chipset Family High Definition Audio Controller [Multimedia controller, "
              "Audio device]\n"
              "8086:1c44 (subsystem 1043:844d) class 000000: Intel Corporation, unknown device "
              "[unknown class, unknown subclass]\n"
              "10de:0e0f (subsystem 1458:3521) class 040300: unknown vendor, unknown device "
              "[Multimedia controller, Audio device]\n");
}

TEST(PciCommand, NoDevicesIsAFailure) {
    qv::test::TemporaryFolder emptySysfs;
    // No devices under the root gives exit status 1; a pci.ids path that does not exist gives 2.
    EXPECT_EQ(runQuorvane("pci --sysfs " + quoted(emptySysfs.path())).exitStatus, 1);
    EXPECT_EQ(runQuorvane("pci --pci-ids /nonexistent/pci.ids").exitStatus, 2);
}

}  // namespace
