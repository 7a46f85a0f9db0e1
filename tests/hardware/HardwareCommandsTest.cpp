#include <gtest/gtest.h>
#include <sys/wait.h>

#include "hardware/HardwareFixtures.h"
#include "support/TemporaryFolder.h"

#include <cstdio>
#include <string>

namespace {

struct CommandOutput {
    int exitStatus = -1;
    std::string out;
};

// Runs the quorvane program with the arguments (already quoted for the shell), capturing its
// standard output; standard error is discarded.
CommandOutput runQuorvane(const std::string& arguments) {
    const std::string command =
        "'" + std::string(QV_RUNTIME_DIR) + "/quorvane' " + arguments + " 2>/dev/null";
    CommandOutput result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        result.out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

TEST(DetectCommand, PrintsTheReportAndTheProposal) {
    qv::test::TemporaryFolder noProc;
    const auto result = runQuorvane("detect --proc " + quoted(noProc.path()) + " --sysfs " +
                                    quoted(qv::test::fakeSysfs()) + " --voodoo-dump " +
                                    quoted(qv::test::hardwareFixture("voodoo-dump.txt")));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out,
              "Hardware info:\n- Intel Cougar Point (8086:2805) Rev.(00100000)\n"
              "- Controller 8086:1c20 (sub-ven:1043:8445)\n- Driver: AppleHDA.kext\n\n"
              "Proposed codec ID: 10ec0892\n"
              "Audio controller device path: PciRoot(0x0)/Pci(0x1b,0x0)\n");
}

TEST(DetectCommand, NoCodecsAndUsageErrors) {
    qv::test::TemporaryFolder emptySysfs;
    const auto none = runQuorvane("detect --proc " + quoted(emptySysfs.path()) + " --sysfs " +
                                  quoted(emptySysfs.path()));
    EXPECT_EQ(none.exitStatus, 0);
    EXPECT_EQ(none.out,
              "No audio codecs found!\nBe sure to have AppleHDA.kext installed\n\n"
              "Proposed codec ID: none\nAudio controller device path: none\n");
    EXPECT_EQ(runQuorvane("detect --sysfs /nonexistent/sys").exitStatus, 2);
    EXPECT_EQ(runQuorvane("detect --voodoo-dump /nonexistent/dump.txt").exitStatus, 2);
    EXPECT_EQ(runQuorvane("detect --proc /nonexistent/proc").exitStatus, 2);
}

TEST(PciCommand, ListsEveryDeviceWithIdsAndNames) {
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
    EXPECT_EQ(runQuorvane("pci --sysfs " + quoted(emptySysfs.path())).exitStatus, 1);
    EXPECT_EQ(runQuorvane("pci --pci-ids /nonexistent/pci.ids").exitStatus, 2);
}

}  // namespace
