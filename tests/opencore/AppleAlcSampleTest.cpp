/*
 * Runs the AppleALC route, openCoreAppleAlcConfig, on OpenCore's sample configuration and skips
 * when that file is absent. The first test expects exactly one change, the controller's layout-id.
 * It proves nothing else moved by writing the old bytes back and comparing the result with the
 * file. The second test first makes the sample look like what a patch run leaves: merged codec
 * patches and enabler, AppleALC disabled, Lilu moved and alcid= in boot-args. It then expects the
 * route to turn that back with the sample's own findings and with every entry field keeping its
 * type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "opencore/AppleAlcRoute.h"
#include "opencore/BootArguments.h"
#include "opencore/ConfigCheck.h"
#include "opencore/ConfigMerge.h"
#include "opencore/Entries.h"
#include "opencore/OpenCoreRules.h"
#include "plist/Codec.h"

// OpenCore's own sample configuration, which its checker accepts and which already loads Lilu
// and AppleALC: the AppleALC route changes its layout-id alone, and undoes a patch run merged
// into it without a new finding or a field OpenCore would refuse.
namespace {

namespace fs = std::filesystem;
using qv::opencore::Mend;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

// QV_SOURCE_DIR comes from the build; the sample lies outside this source tree, so both tests look
// for it and skip rather than fail.
const fs::path kSample = fs::path(QV_SOURCE_DIR "/../shared") / "opencore" / "Sample.plist";
constexpr const char* kController = "PciRoot(0x0)/Pci(0x1b,0x0)";
// These are the codec ids the checker and the route accept in a patch Find. The patch-run Finds
// below are two of them in little-endian byte order: 0x11d4198b is written 8b 19 d4 11.
const std::vector<std::uint32_t> kKnown{0x10ec0892, 0x11d41984, 0x11d4198b};

Dictionary sample() {
    auto config = qv::plist::readDictionary(kSample);
    // A failed read is reported here, but an empty dictionary is still returned, so the caller
    // carries on and fails on its own expectations.
    EXPECT_TRUE(config) << config.error();
    return config ? *config : Dictionary{};
}

std::vector<std::string> checks(const Dictionary& config) {
    std::vector<std::string> found;
    for (const auto& finding : qv::opencore::checkOpenCoreConfig(config, {kKnown})) {
        // Each finding becomes "check key", so two configurations compare as plain string lists
        // with order included.
        found.push_back(finding.check + " " + finding.key);
    }
    return found;
}

// Every field of every Kernel → Add and Kernel → Patch entry has the type it had: only values
// change.
void expectSameFieldTypes(const Dictionary& before, const Dictionary& after) {
    // Both dictionaries must hold Kernel → Add and Kernel → Patch arrays, because these
    // dereferences are not checked. ASSERT_EQ here only returns from this helper, not from the
    // test.
    for (const char* section : {"Add", "Patch"}) {
        const Array& old = *before.dict("Kernel")->array(section);
        const Array& now = *after.dict("Kernel")->array(section);
        ASSERT_EQ(old.size(), now.size()) << section;
        for (std::size_t i = 0; i < old.size(); ++i) {
            const Dictionary& entry = *now[i].dict();
            std::map<std::string, qv::plist::Value::Type> fields;
            for (const auto& field : *old[i].dict()) {
                // Maps each old field name to its old type; checkKeysAndTypes then reports any
                // field of the new entry that is missing or has another type.
                fields[field.key] = field.value.type();
            }
            qv::test::Problems problems;
            qv::test::checkKeysAndTypes(entry, fields, problems);
            EXPECT_EQ(problems, qv::test::Problems{}) << section << "[" << i << "]";
        }
    }
}

TEST(AppleAlcSample, OnlyTheLayoutIdChanges) {
    if (!fs::exists(kSample)) {
        GTEST_SKIP() << "OpenCore's sample configuration is not at " << kSample
                     << ": skipping the AppleALC route on it";
    }
    const Dictionary original = sample();
    // The route is asked for layout 11 on the HDA controller path, with the known codec ids.
    auto route = qv::opencore::openCoreAppleAlcConfig(original, {11, kController, kKnown});
    ASSERT_TRUE(route) << route.error();
    // The one expected change turns <01000000> into <0b000000>: 11 is 0x0b, stored as four
    // little-endian bytes.
    EXPECT_EQ(
        route->changes,
        (std::vector<Mend>{{std::string("DeviceProperties → Add → ") + kController + " → layout-id",
                            "<01000000>", "<0b000000>"}}));
    // Nothing is left for the user to do by hand.
    EXPECT_TRUE(route->userSteps.empty());
    const Dictionary& properties =
        *route->config.dict("DeviceProperties")->dict("Add")->dict(kController);
    EXPECT_EQ(qv::test::layoutIdProblems(properties, 11), qv::test::Problems{});
    // Equal lists mean the route neither adds a finding nor clears one the sample had.
    EXPECT_EQ(checks(route->config), checks(original));

    Dictionary undone = route->config;
    // Writing layout 1 back as 01 00 00 00 must give the sample exactly, so any other edit by the
    // route would break this equality.
    undone.dict("DeviceProperties")
        ->dict("Add")
        ->dict(kController)
        ->set("layout-id", Data{1, 0, 0, 0});
    EXPECT_EQ(undone, original);
}

// The sample after a patch run (AppleALC off, alcid= tried, Lilu moved after AppleALC by hand): the
// route turns it back without a finding the sample did not have.
TEST(AppleAlcSample, UndoesAPatchRunWithoutNewFindings) {
    if (!fs::exists(kSample)) {
        GTEST_SKIP() << "OpenCore's sample configuration is not at " << kSample
                     << ": skipping the AppleALC route on it";
    }
    const Dictionary original = sample();
    Dictionary patched = original;
    const Array bootLoader{Dictionary{{"Find", Data{0x8b, 0x19, 0xd4, 0x11}},
                                      {"Replace", Data{0, 0, 0, 0}},
                                      {"Comment", "Zeroing 11d4198b codec"}},
                           Dictionary{{"Find", Data{0x84, 0x19, 0xd4, 0x11}},
                                      {"Replace", Data{0x92, 0x08, 0xec, 0x10}},
                                      {"Comment", "Patching 11d41984 with 10ec0892 codec"}}};
    // Merges two codec-ID patches, the enabler's Kernel → Add entry and layout-id 7 (07 00 00 00)
    // for the controller, as a patch run would.
    qv::opencore::mergeAdditions(patched,
                                 {qv::opencore::kernelPatches(bootLoader, "282.54"),
                                  qv::opencore::enablerKernelAdd(), kController, Data{7, 0, 0, 0}});
    Array& kexts = *patched.dict("Kernel")->array("Add");
    // Relies on the sample's order: Lilu first, AppleALC fourth.
    ASSERT_EQ(*kexts[0].dict()->string("BundlePath"), "Lilu.kext");
    ASSERT_EQ(*kexts[3].dict()->string("BundlePath"), "AppleALC.kext");
    kexts[3].dict()->set("Enabled", false);
    // A copy of Lilu goes in just after AppleALC, then the first entry is dropped. The two kexts
    // that followed Lilu end at 0 and 1, AppleALC at 2 and Lilu at 3.
    kexts.insert(kexts.begin() + 4, kexts[0]);
    kexts.erase(kexts.begin());
    patched.dict("NVRAM")
        ->dict("Add")
        ->dict(qv::opencore::kBootArgumentsGuid)
        ->set("boot-args", "-v alcid=7 keepsyms=1");

    auto route = qv::opencore::openCoreAppleAlcConfig(patched, {11, kController, kKnown});
    ASSERT_TRUE(route) << route.error();
    // The number of changes the route reports for this patched copy is pinned at seven.
    EXPECT_EQ(route->changes.size(), 7u);
    expectSameFieldTypes(patched, route->config);
    const Array& add = *route->config.dict("Kernel")->array("Add");
    EXPECT_EQ(add, [&] {
        // Lilu goes just before AppleALC: the kexts it was moved past by hand stay before it.
        Array expected = *original.dict("Kernel")->array("Add");
        // Rotating the first three entries turns Lilu, k1, k2 into k1, k2, Lilu. Lilu then sits at
        // index 2, just before AppleALC at 3, which is enabled again as in the sample.
        std::rotate(expected.begin(), expected.begin() + 1, expected.begin() + 3);
        Dictionary enabler = qv::opencore::enablerKernelAdd();
        // The merged enabler entry stays at the end, but switched off.
        enabler.set("Enabled", false);
        expected.push_back(enabler);
        return expected;
    }());
    const Array& patches = *route->config.dict("Kernel")->array("Patch");
    // Patches past the sample's own count are the merged ones; each may differ from a well-formed
    // patch only in being disabled.
    for (std::size_t i = original.dict("Kernel")->array("Patch")->size(); i < patches.size(); ++i) {
        EXPECT_EQ(qv::test::kernelPatchProblems(*patches[i].dict()),
                  qv::test::Problems{"not Enabled"});
    }
    // Only alcid=7 leaves boot-args; the other arguments keep their order.
    EXPECT_EQ(*route->config.dict("NVRAM")
                   ->dict("Add")
                   ->dict(qv::opencore::kBootArgumentsGuid)
                   ->string("boot-args"),
              "-v keepsyms=1");
    EXPECT_EQ(checks(route->config), checks(original));
    // The route's result must still serialize as a property list.
    auto written = qv::plist::serialize(route->config);
    ASSERT_TRUE(written) << written.error();
}

}  // namespace
