#include <gtest/gtest.h>

#include <filesystem>

#include "opencore/ConfigKind.h"
#include "opencore/ConfigMerge.h"
#include "opencore/Entries.h"
#include "opencore/OpenCoreRules.h"
#include "plist/Codec.h"

// OpenCore's own sample configuration, which its checker accepts: a run merged into it must
// keep every key and add only entries that pass OpenCore's rules.
namespace {

using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Dictionary;

const std::filesystem::path kSample =
    std::filesystem::path(QV_SOURCE_DIR "/../shared") / "opencore" / "Sample.plist";

// The additions of a desktop run for an ALC892 on a 10.12 driver, layout 7.
qv::opencore::Additions desktopRun() {
    const Array bootLoader{Dictionary{{"Name", "AppleHDA"},
                                      {"Find", Data{0x8b, 0x19, 0xd4, 0x11}},
                                      {"Replace", Data{0, 0, 0, 0}},
                                      {"Comment", "Zeroing 11d4198b codec"}},
                           Dictionary{{"Name", "AppleHDA"},
                                      {"Find", Data{0x84, 0x19, 0xd4, 0x11}},
                                      {"Replace", Data{0x92, 0x08, 0xec, 0x10}},
                                      {"Comment", "Patching 11d41984 with 10ec0892 codec"}}};
    // The sample's audio controller, spelled in other letter case.
    return {qv::opencore::kernelPatches(bootLoader, "274.12"), qv::opencore::enablerKernelAdd(),
            "PCIROOT(0x0)/PCI(0x1B,0x0)", Data{7, 0, 0, 0}};
}

TEST(OpenCoreSample, MergedRunKeepsEveryKeyAndAddsValidEntries) {
    if (!std::filesystem::exists(kSample)) {
        GTEST_SKIP() << "OpenCore's sample configuration is not at " << kSample
                     << ": skipping the merge into it";
    }
    auto original = qv::plist::readDictionary(kSample);
    ASSERT_TRUE(original) << original.error();
    ASSERT_EQ(qv::opencore::configKind(*original), qv::opencore::ConfigKind::OpenCore);
    const auto additions = desktopRun();

    Dictionary merged = *original;
    const auto replaced = qv::opencore::mergeAdditions(merged, additions);
    EXPECT_EQ(replaced, std::vector<std::string>{
                            "DeviceProperties → Add → PciRoot(0x0)/Pci(0x1b,0x0) → layout-id: "
                            "<01000000> changed to <07000000>"});

    const Dictionary& kernel = *merged.dict("Kernel");
    const Array& patches = *kernel.array("Patch");
    const Array& originalPatches = *original->dict("Kernel")->array("Patch");
    ASSERT_EQ(patches.size(), originalPatches.size() + 2);
    for (std::size_t i = originalPatches.size(); i < patches.size(); ++i) {
        EXPECT_EQ(qv::test::kernelPatchProblems(*patches[i].dict()), qv::test::Problems{});
    }
    const Array& kexts = *kernel.array("Add");
    ASSERT_FALSE(kexts.empty());
    EXPECT_EQ(qv::test::enablerKernelAddProblems(*kexts.back().dict()), qv::test::Problems{});
    const Dictionary& devices = *merged.dict("DeviceProperties")->dict("Add");
    EXPECT_EQ(devices.size(), original->dict("DeviceProperties")->dict("Add")->size());
    EXPECT_EQ(qv::test::layoutIdProblems(*devices.dict("PciRoot(0x0)/Pci(0x1b,0x0)"), 7),
              qv::test::Problems{});

    // Everything else is the sample's own: undo the additions and compare.
    Dictionary undone = merged;
    Dictionary& undoneKernel = *undone.dict("Kernel");
    undoneKernel.array("Patch")->resize(originalPatches.size());
    undoneKernel.array("Add")->pop_back();
    undone.dict("DeviceProperties")
        ->dict("Add")
        ->dict("PciRoot(0x0)/Pci(0x1b,0x0)")
        ->set("layout-id", Data{1, 0, 0, 0});
    EXPECT_EQ(undone, *original);
    EXPECT_EQ(undone.keys(), original->keys());

    // Written and read back, and merged again, the file stays the same byte for byte.
    auto written = qv::plist::serialize(merged);
    ASSERT_TRUE(written);
    auto reread = qv::plist::parse(*written);
    ASSERT_TRUE(reread && reread->dict());
    Dictionary second = *reread->dict();
    qv::opencore::mergeAdditions(second, additions);
    auto writtenAgain = qv::plist::serialize(second);
    ASSERT_TRUE(writtenAgain);
    EXPECT_EQ(*writtenAgain, *written);
}

}  // namespace
