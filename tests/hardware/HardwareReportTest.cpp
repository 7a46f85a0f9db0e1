/*
 * Checks hardwareReport, which turns a CodecList into report text and an optional proposed codec
 * ID, and the app delegate's getcodecid action, which copies that report into the window. Which
 * fields a record has set decides its Driver line: a driver name is printed as given, a revision
 * without a driver prints AppleHDA.kext, and neither prints VoodooHDA with no Rev. part. Codec
 * blocks follow the map's key order and are separated by blank lines. The proposal is the first
 * key in that order that is not a modem and not one of the vendors the report skips, printed
 * lower-case without "0x".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "hardware/HardwareFixtures.h"
#include "hardware/HardwareReport.h"
#include "support/TestEnvironment.h"

namespace {

using qv::hardware::CodecList;
using qv::hardware::CodecRecord;
using qv::hardware::hardwareReport;

// The three records differ only in whether the revision and the driver are set, which is what
// picks the Driver line.
const CodecRecord kFromKernel{"0x80861C20",     "0x10438445",    "0x00100302",
                              "Realtek ALC892", "snd_hda_intel", false};
const CodecRecord kFromAppleDriver{"0x80861C20",     "0x10438445", "0x00100302",
                                   "Realtek ALC892", std::nullopt, false};
const CodecRecord kFromVoodoo{"0x80861C20",     "0x10438445", std::nullopt,
                              "Realtek ALC892", std::nullopt, false};

TEST(HardwareReport, EachDriverHasItsFormat) {
    // The text has no trailing newline.
    const auto kernel = hardwareReport({{"0x10EC0892", kFromKernel}});
    EXPECT_EQ(kernel.text,
              "Hardware info:\n- Realtek ALC892 (10ec:0892) Rev.(00100302)\n"
              "- Controller 8086:1c20 (sub-ven:1043:8445)\n- Driver: snd_hda_intel");
    EXPECT_EQ(kernel.proposal, "10ec0892");

    const auto apple = hardwareReport({{"0x10EC0892", kFromAppleDriver}});
    EXPECT_EQ(apple.text,
              "Hardware info:\n- Realtek ALC892 (10ec:0892) Rev.(00100302)\n"
              "- Controller 8086:1c20 (sub-ven:1043:8445)\n- Driver: AppleHDA.kext");

    const auto voodoo = hardwareReport({{"0x10EC0892", kFromVoodoo}});
    EXPECT_EQ(voodoo.text,
              "Hardware info:\n- Realtek ALC892 (10ec:0892)\n"
              "- Controller 8086:1c20 (sub-ven:1043:8445)\n- Driver: VoodooHDA");
    EXPECT_EQ(voodoo.proposal, "10ec0892");
}

TEST(HardwareReport, NoCodecs) {
    const auto report = hardwareReport({});
    // An empty list gives only the message and no proposal.
    EXPECT_EQ(report.text, "No audio codecs found!\nBe sure to have AppleHDA.kext installed");
    EXPECT_EQ(report.proposal, std::nullopt);
}

TEST(HardwareReport, ProposesTheFirstCodecOutsideTheSkippedVendorsAndDescribesEvery) {
    // The same record goes under every key, so only the keys decide the proposal.
    const CodecRecord hdmi{"0x80861C20", "0x10438445", std::nullopt,
                           "some codec", std::nullopt, false};
    struct Case {
        std::vector<std::string> keys;
        std::optional<std::string> proposal;
    };
    // Examples: "0x80862805" alone gives no proposal; with "0x10020000" before "0x10EC0892", the
    // first key is skipped and 10ec0892 is proposed; four keys that are all of skipped vendors
    // give none.
    const Case cases[] = {
        {{"0x80862805"}, std::nullopt},
        {{"0x10EC0892", "0x80862805"}, "10ec0892"},
        {{"0x10020000", "0x10EC0892"}, "10ec0892"},
        {{"0x11060441"}, std::nullopt},
        {{"0x10DE0014", "0x10951392", "0x17E80001", "0x1002AA01"}, std::nullopt},
        {{"0x10EC0892", "0x11D4198B"}, "10ec0892"},
    };
    for (const Case& c : cases) {
        CodecList list;
        for (const auto& key : c.keys) {
            list[key] = hdmi;
        }
        const auto report = hardwareReport(list);
        EXPECT_EQ(report.proposal, c.proposal) << c.keys.front();
        for (const auto& key : c.keys) {
            // Builds the ID as the report shows it: "0x10EC0892" becomes "(10EC:0892)", then
            // "(10ec:0892)" once lower-cased. Every key must appear, proposed or not.
            const std::string display =
                "(" + std::string(key.substr(2, 4)) + ":" + std::string(key.substr(6)) + ")";
            std::string lower = display;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            EXPECT_NE(report.text.find(lower), std::string::npos) << report.text;
        }
    }
}

TEST(HardwareReport, EachCodecKeepsItsOwnController) {
    const CodecRecord realtek{"0x8086A170",     "0x1458A182",    "0x00100001",
                              "Realtek ALC892", "snd_hda_intel", false};
    const CodecRecord hdmi{"0x100210F8",    "0x100210F8",    "0x00100000",
                           "ATI R6xx HDMI", "snd_hda_intel", false};
    // "0x1002AA01" sorts before "0x10EC0892", so its block comes first, while the proposal still
    // skips it for 10ec0892.
    const auto report = hardwareReport({{"0x10EC0892", realtek}, {"0x1002AA01", hdmi}});
    EXPECT_EQ(report.text,
              "Hardware info:\n- ATI R6xx HDMI (1002:aa01) Rev.(00100000)\n"
              "- Controller 1002:10f8 (sub-ven:1002:10f8)\n- Driver: snd_hda_intel\n\n"
              "- Realtek ALC892 (10ec:0892) Rev.(00100001)\n"
              "- Controller 8086:a170 (sub-ven:1458:a182)\n- Driver: snd_hda_intel");
    EXPECT_EQ(report.proposal, "10ec0892");
}

// The modems sort before the analog codec here, so the first codec met is a modem.
TEST(HardwareReport, AModemIsDescribedAsSuchAndNeverProposed) {
    const CodecRecord conexant{"0x80861C20",    "0x10438445",
                               "0x00100000",    "Conexant CX20561 (Hermosa)",
                               "snd_hda_intel", false};
    const CodecRecord agere{"0x80861C20",    "0x10438445",
                            "0x00100200",    "Lucent/Agere Systems (Unknown)",
                            "snd_hda_intel", true};
    // An identical record under a second modem key.
    const CodecRecord si3054 = agere;
    const auto report =
        hardwareReport({{"0x11C11040", agere}, {"0x11C13026", si3054}, {"0x14F15051", conexant}});
    // The two modem keys sort first, yet the proposal passes over them.
    EXPECT_EQ(report.proposal, "14f15051");
    // A modem block gets an extra line before its controller line.
    EXPECT_TRUE(report.text.starts_with(
        "Hardware info:\n- Lucent/Agere Systems (Unknown) (11c1:1040) Rev.(00100200)\n"
        "- A modem (no audio function group)\n- Controller 8086:1c20 (sub-ven:1043:8445)\n"
        "- Driver: snd_hda_intel\n\n"))
        << report.text;
    // With only modems there is no proposal.
    EXPECT_EQ(hardwareReport({{"0x11C11040", agere}, {"0x11C13026", si3054}}).proposal,
              std::nullopt);
}

TEST(Getcodecid, FillsTheReportElementsAndTheProposal) {
    qv::test::TestEnvironment env;
    auto app = env.makeAppDelegate();
    // getcodecid reads codecs from this root instead of the host's sysfs.
    app->hardwareSources.sysfsRoot = qv::test::fakeSysfs();
    app->fullCodecsListPopup.addItemsWithTitles({"first", "second"});
    // Index 1 is selected so that the reset to 0 by getcodecid can be seen.
    app->fullCodecsListPopup.selectItemAtIndex(1);

    app->getcodecid();

    const std::string bothCodecs =
        "Hardware info:\n- Realtek ALC892 (10ec:0892) Rev.(00100302)\n"
        "- Controller 8086:1c20 (sub-ven:1043:8445)\n- Driver: snd_hda_intel\n\n"
        "- Intel Cougar Point (8086:2805) Rev.(00100000)\n"
        "- Controller 8086:1c20 (sub-ven:1043:8445)\n- Driver: snd_hda_intel";
    EXPECT_EQ(app->fullCodecsListPopup.indexOfSelectedItem(), 0);
    // The same report text goes to both the summary field and the text view.
    EXPECT_EQ(app->hardwareDetectionInfoTextField.stringValue(), bothCodecs);
    EXPECT_EQ(app->HWInfotextView.string(), bothCodecs);
    EXPECT_EQ(app->fullCodecsListTextField.stringValue(), "10ec0892");
}

TEST(Getcodecid, ClearsAnEarlierProposalWhenNoCodecIsFound) {
    qv::test::TestEnvironment env;
    auto app = env.makeAppDelegate();
    // Pre-filled so the test can see that a run finding nothing clears it.
    app->fullCodecsListTextField.setStringValue("10ec0892");

    app->getcodecid();

    EXPECT_EQ(app->fullCodecsListTextField.stringValue(), "");
    // The summary under the menus says it was this machine that had none, and what to do.
    EXPECT_EQ(app->hardwareDetectionInfoTextField.stringValue(),
              "No audio codecs found on this machine. Choose your codec from the menus above, or "
              "open a codec dump (File → Open Codec Dump…) taken where the codec is.");
    // The audio information says what to check on Linux, not that AppleHDA.kext is missing.
    EXPECT_EQ(app->HWInfotextView.string(),
              app->hardwareDetectionInfoTextField.stringValue() +
                  "\n\nOn Linux: check that the snd_hda_intel driver is loaded (lsmod | grep "
                  "snd_hda); codecs are read from " +
                  env.sysfsRoot.string() + "/class/sound/hwC*D*/vendor_id.");
}

}  // namespace
