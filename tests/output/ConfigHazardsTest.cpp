/*
 * Builds a table of user configurations, each an OpenCore or Clover dictionary with one planted
 * change, and runs every entry through one parameterized test. The test writes the configuration
 * to a temporary folder in XML or binary, reads it back and runs the checks. It then merges in the
 * run's patches and layout, serializes and reparses the result, and compares it with the user's
 * values through collectLost. Last, it merges a second time and requires identical bytes. The
 * hazard table is built once and indexed by the test parameter, so both the test body and the
 * test-name generator see the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "opencore/ConfigCheck.h"
#include "opencore/ConfigMerge.h"
#include "opencore/DevicePath.h"
#include "opencore/Entries.h"
#include "output/CloverConfig.h"
#include "output/KnownCodecs.h"
#include "output/LayoutId.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "support/TemporaryFolder.h"

// Users' OpenCore and Clover configurations, each with one hazard, through what a run does with
// them: the checks (what is warned), the merge (what is refused) and the file written and merged
// a second time (what is kept, value for value, and unchanged by the second merge).
namespace {

namespace fs = std::filesystem;
using qv::plist::Array;
using qv::plist::Data;
using qv::plist::Date;
using qv::plist::Dictionary;
using qv::plist::DictionaryFile;
using qv::plist::Format;
using qv::plist::Value;

// The audio controller's device path, where the run puts its layout-id. replacedValue and the
// final layout count compare paths with sameDevicePath, so other spellings of this path count as
// the same controller.
constexpr const char* kController = "PciRoot(0x0)/Pci(0x1f,0x3)";
// Used as the NVRAM Add key, as the Delete key listing boot-args, and as the path the alcid=
// hazard writes its boot-args under.
constexpr const char* kBootArgs = "7C436110-AB2A-4BBB-A880-FE41995C9F82";
// The run's layout. For an OpenCore merge, the test expects its layoutIdBytes to end up as Data{7,
// 0, 0, 0} under the controller. The Clover base already injects "7".
constexpr std::int64_t kLayout = 7;
// Stands for a raw control character in an XML file that a lenient writer made.
constexpr std::string_view kRawControl = "@U+0001@";
// Dates stored as the offsets their names give; the binary hazard adds fractions of a second to
// them.
constexpr double k1900 = -3187296000.0;
constexpr double k2100 = 3124137600.0;

// A complete Kernel → Add entry with every key present and empty kernel bounds. An empty
// executable is allowed, as the USBMap entry of the missing-kext hazard shows.
Dictionary ocKext(const char* bundle, const char* executable, bool enabled) {
    return {{"Arch", "Any"},
            {"BundlePath", bundle},
            {"Comment", ""},
            {"Enabled", enabled},
            {"ExecutablePath", executable},
            {"MaxKernel", ""},
            {"MinKernel", ""},
            {"PlistPath", "Contents/Info.plist"}};
}

// A complete Kernel → Patch entry; zero counts and empty masks leave Find, Replace, Identifier and
// Enabled as the values that distinguish patches.
Dictionary ocPatch(const char* identifier, const char* comment, Data find, Data replace,
                   bool enabled) {
    return {{"Arch", "Any"},
            {"Base", ""},
            {"Comment", comment},
            {"Count", 0},
            {"Enabled", enabled},
            {"Find", std::move(find)},
            {"Identifier", identifier},
            {"Limit", 0},
            {"Mask", Data{}},
            {"MaxKernel", ""},
            {"MinKernel", ""},
            {"Replace", std::move(replace)},
            {"ReplaceMask", Data{}},
            {"Skip", 0}};
}

// A desktop's OpenCore configuration as users keep it: every section, the graphics and the
// audio controller (layout 1) in DeviceProperties, Lilu and friends, AppleALC disabled.
Dictionary openCoreConfig() {
    // AppleALC sits at index 3 and is disabled, which the "AppleALC enabled" hazard flips. The
    // controller holds layout 1, which the merge must replace with 7. The Kernel → Patch array
    // starts with one entry, which the carriage-return hazard edits at index 0.
    return {
        {"#Comment", "Z390 desktop"},
        {"ACPI",
         Dictionary{
             {"Add", Array{Dictionary{
                         {"Comment", "SSDT-PLUG"}, {"Enabled", true}, {"Path", "SSDT-PLUG.aml"}}}},
             {"Delete", Array{}},
             {"Patch", Array{}},
             {"Quirks", Dictionary{{"FadtEnableReset", false}, {"ResetLogoStatus", true}}}}},
        {"Booter",
         Dictionary{{"MmioWhitelist", Array{}},
                    {"Patch", Array{}},
                    {"Quirks", Dictionary{{"AvoidRuntimeDefrag", true}, {"ProvideMaxSlide", 0}}}}},
        {"DeviceProperties",
         Dictionary{{"Add", Dictionary{{"PciRoot(0x0)/Pci(0x2,0x0)",
                                        Dictionary{{"AAPL,ig-platform-id", Data{7, 0, 0x9b, 0x3e}},
                                                   {"framebuffer-patch-enable", Data{1, 0, 0, 0}}}},
                                       {kController, Dictionary{{"layout-id", Data{1, 0, 0, 0}},
                                                                {"hda-gfx", "onboard-1"}}}}},
                    {"Delete", Dictionary{}}}},
        {"Kernel",
         Dictionary{
             {"Add", Array{ocKext("Lilu.kext", "Contents/MacOS/Lilu", true),
                           ocKext("VirtualSMC.kext", "Contents/MacOS/VirtualSMC", true),
                           ocKext("WhateverGreen.kext", "Contents/MacOS/WhateverGreen", true),
                           ocKext("AppleALC.kext", "Contents/MacOS/AppleALC", false)}},
             {"Block", Array{}},
             {"Emulate", Dictionary{{"Cpuid1Data", Data{}}, {"Cpuid1Mask", Data{}}}},
             {"Force", Array{}},
             {"Patch", Array{ocPatch("com.apple.driver.AppleRTC", "Disable RTC wake", Data{},
                                     Data{}, false)}},
             {"Quirks", Dictionary{{"AppleXcpmCfgLock", true},
                                   {"SetApfsTrimTimeout", -1},
                                   {"XhciPortLimit", false}}},
             {"Scheme", Dictionary{{"FuzzyMatch", true}, {"KernelCache", "Auto"}}}}},
        {"Misc", Dictionary{{"Boot", Dictionary{{"PickerMode", "External"}, {"Timeout", 5}}},
                            {"Debug", Dictionary{{"DisplayLevel", 2147483650LL}, {"Target", 3}}},
                            {"Security", Dictionary{{"ScanPolicy", 0}, {"Vault", "Optional"}}}}},
        {"NVRAM", Dictionary{{"Add", Dictionary{{kBootArgs,
                                                 Dictionary{{"boot-args", "-v keepsyms=1"},
                                                            {"csr-active-config", Data{0, 0, 0, 0}},
                                                            {"prev-lang:kbd", Data{'e', 'n'}}}}}},
                             {"Delete", Dictionary{{kBootArgs, Array{"boot-args"}}}},
                             {"WriteFlash", true}}},
        {"PlatformInfo",
         Dictionary{{"Automatic", true},
                    {"Generic", Dictionary{{"MLB", "M0000000000000001"},
                                           {"ROM", Data{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
                                           {"SystemProductName", "iMac19,1"}}},
                    {"UpdateSMBIOSMode", "Create"}}},
        {"UEFI",
         Dictionary{{"ConnectDrivers", true},
                    {"Drivers", Array{Dictionary{{"Enabled", true}, {"Path", "OpenRuntime.efi"}}}},
                    {"Quirks", Dictionary{{"RequestBootVarRouting", true}}}}},
    };
}

// A Clover configuration as users keep it, with an AppleHDA patch of an earlier run and the
// layout already 7.
Dictionary cloverConfig() {
    // Inject is a string, and one KextsToPatch entry is named AppleHDA; replacedItem lets the
    // merge replace exactly that entry and Inject.
    return {
        {"ACPI", Dictionary{{"DSDT", Dictionary{{"Fixes", Dictionary{{"FixHPET", true}}}}}}},
        {"Boot", Dictionary{{"Arguments", "-v"}, {"Timeout", 5}}},
        {"Devices", Dictionary{{"Audio", Dictionary{{"Inject", "7"}, {"ResetHDA", true}}},
                               {"USB", Dictionary{{"Inject", true}}}}},
        {"GUI", Dictionary{{"Theme", "embedded"}}},
        {"KernelAndKextPatches",
         Dictionary{{"AppleRTC", true},
                    {"KextsToPatch", Array{Dictionary{{"Name", "IOAHCIBlockStorage"},
                                                      {"Find", Data{0x41, 0x50, 0x50, 0x4c, 0x45}},
                                                      {"Replace", Data{0, 0, 0, 0, 0}},
                                                      {"Comment", "TRIM"}},
                                           Dictionary{{"Name", "AppleHDA"},
                                                      {"Find", Data{0x85, 0x08, 0xec, 0x10}},
                                                      {"Replace", Data{0, 0, 0, 0}},
                                                      {"Comment", "an earlier run"}}}}}},
        {"RtVariables", Dictionary{{"BooterConfig", "0x28"}, {"CsrActiveConfig", "0x67"}}},
        {"SMBIOS", Dictionary{{"ProductName", "iMac14,2"}, {"BiosReleaseDate", "10/13/16"}}},
        {"SystemParameters", Dictionary{{"InjectKexts", "Detect"}}},
    };
}

// The run: an ALC892 on a driver whose patch codec is the AD1988B, layout 7.
Array runBootLoaderPatches() {
    // The two Find/Replace pairs are given as hex strings; the returned Array is what both mergers
    // take as the run's patches.
    return qv::output::bootLoaderPatches(
        Array{Dictionary{{"Find", "8b19d411"}, {"Replace", "00000000"}, {"Comment", "Zeroing"}},
              Dictionary{{"Find", "8408ec10"}, {"Replace", "9208ec10"}, {"Comment", "Patching"}}});
}

// Rebuilt on every call, so replacedItem compares against freshly made patches. The "274.12"
// argument goes to kernelPatches with the patch array.
qv::opencore::Additions runAdditions() {
    const auto bytes = qv::output::layoutIdBytes(kLayout);
    return {qv::opencore::kernelPatches(runBootLoaderPatches(), "274.12"),
            qv::opencore::enablerKernelAdd(), kController, Data(bytes.begin(), bytes.end())};
}

enum class Loader { OpenCore, Clover };

// Both mergers return a result holding a file; only the file is kept. A failure's text is passed
// on unchanged so the test can check which key it names.
qv::Result<DictionaryFile> runMerge(Loader loader, const DictionaryFile& user) {
    if (loader == Loader::OpenCore) {
        auto merged = qv::opencore::mergeOpenCoreConfig(user, runAdditions());
        return merged ? qv::Result<DictionaryFile>(merged->file) : qv::Error{merged.error()};
    }
    auto merged = qv::output::mergeCloverConfig(user, runBootLoaderPatches(), kLayout);
    return merged ? qv::Result<DictionaryFile>(merged->file) : qv::Error{merged.error()};
}

// What the run may replace: the controller's layout-id, its own kext and patches, Clover's
// AppleHDA patches and Inject.
bool replacedValue(const std::string& path) {
    // Paths are keys joined with " → ". For example, "DeviceProperties → Add →
    // PciRoot(0x00)/Pci(0x1F,0x03) → layout-id" loses its prefix and suffix. The remaining device
    // path is compared with kController by sameDevicePath. The size test requires a non-empty
    // device path between the two.
    const std::string devices = "DeviceProperties → Add → ";
    const std::string layout = " → layout-id";
    if (path.rfind(devices, 0) == 0 && path.size() > devices.size() + layout.size() &&
        path.compare(path.size() - layout.size(), layout.size(), layout) == 0) {
        return qv::opencore::sameDevicePath(
            path.substr(devices.size(), path.size() - devices.size() - layout.size()), kController);
    }
    return path == "Devices → Audio → Inject";
}

// Decides which array items the merge may drop or replace. If the item is not a dictionary, both
// pointers are null and only the Kernel → Patch clause can match. That clause uses whole-value
// equality with one of the run's own patches.
bool replacedItem(const std::string& path, const Value& item) {
    const Dictionary* entry = item.dict();
    const std::string* name = entry ? entry->string("Name") : nullptr;
    const std::string* bundle = entry ? entry->string("BundlePath") : nullptr;
    const Array& patches = runAdditions().kernelPatches;
    return (path == "KernelAndKextPatches → KextsToPatch" && name && *name == "AppleHDA") ||
           (path == "Kernel → Add" && bundle && *bundle == qv::opencore::kEnablerBundle) ||
           (path == "Kernel → Patch" &&
            std::find(patches.begin(), patches.end(), item) != patches.end());
}

// The paths of the user's values that the merged configuration does not hold as they were: a
// dictionary's keys each with its value, an array's items in their order (the run's own may
// come between them).
void collectLost(const Value& user, const Value& merged, const std::string& path,
                 std::vector<std::string>& lost) {
    // At the root the path is empty, so a top-level key is reported bare, for example "Kernel" and
    // not " → Kernel".
    auto at = [&path](const std::string& part) {
        return path.empty() ? part : path + " → " + part;
    };
    // Only keys the user had are checked; keys the merge added are ignored. A replaced value is
    // skipped before its lookup, so neither its removal nor its change counts as lost.
    if (const Dictionary* entries = user.dict(); entries && merged.dict()) {
        for (const auto& entry : *entries) {
            const std::string where = at(entry.key);
            const Value* kept = merged.dict()->find(entry.key);
            if (replacedValue(where)) {
                continue;
            }
            if (!kept) {
                lost.push_back(where);
                continue;
            }
            collectLost(entry.value, *kept, where, lost);
        }
        return;
    }
    // Checks that the user's items appear in the merged array as an ordered subsequence, with the
    // run's items allowed between them. For user [A, B] and merged [A, X, B], A is found at 0,
    // next moves to 1, and B is found at 2. For merged [B, A], A is found at 1, the search for B
    // from 2 fails, and "path[1]" is reported. The first loss ends the array, so each array adds
    // at most one entry.
    if (const Array* items = user.array(); items && merged.array()) {
        const Array& mergedItems = *merged.array();
        auto next = mergedItems.begin();
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (replacedItem(path, (*items)[i])) {
                continue;
            }
            next = std::find(next, mergedItems.end(), (*items)[i]);
            if (next == mergedItems.end()) {
                lost.push_back(path + "[" + std::to_string(i) + "]");
                return;
            }
            ++next;
        }
        return;
    }
    // Reached for scalars and for mismatched kinds. A user dictionary that became an array fails
    // both branches above and lands here.
    if (!(user == merged)) {
        lost.push_back(path);
    }
}

// After serializing, every kRawControl marker becomes a raw 0x01 byte, giving XML that holds a
// control character the serializer itself would not write. Each search restarts at the beginning,
// and the replacement holds no marker, so the loop ends. Formats without the marker are written
// unchanged.
qv::Status writeUserFile(const fs::path& file, const Dictionary& config, Format format) {
    auto bytes = qv::plist::serialize(config, format);
    if (!bytes) {
        return qv::Error{bytes.error()};
    }
    std::string text(bytes->begin(), bytes->end());
    for (auto at = text.find(kRawControl); at != std::string::npos; at = text.find(kRawControl)) {
        text.replace(at, kRawControl.size(), "\x01");
    }
    return qv::files::writeBytesAtomically(file, Data(text.begin(), text.end()));
}

// RefusedWhenRead ends the test after reading, RefusedByMerge after the merge, and Kept runs every
// step.
enum class Outcome { Kept, RefusedWhenRead, RefusedByMerge };

// plant edits the base configuration in place. warned is compared in order with the check names
// that checkConfig reports, and stays empty for most hazards.
struct Hazard {
    const char* name;
    Loader loader;
    Format format;
    std::function<void(Dictionary&)> plant;
    Outcome outcome;
    // The key a refusal names.
    std::string key = {};
    // The checks that find something in the user's file.
    std::vector<std::string> warned = {};
    // The kexts in a Kexts folder beside the configuration, when there is one.
    std::vector<std::string> kexts = {};
};

// Descends through nested dictionaries by key. Every path the hazards pass names nested
// dictionaries in the base configurations; the last dictionary is returned for editing.
Dictionary& at(Dictionary& config, std::initializer_list<const char*> path) {
    Dictionary* d = &config;
    for (const char* key : path) {
        d = d->dict(key);
    }
    return *d;
}

// A function-local static, built once, so Range(0, size) and the name generator index the same
// entries as each test.
const std::vector<Hazard>& hazards() {
    using enum Outcome;
    const auto oc = Loader::OpenCore;
    const auto cl = Loader::Clover;
    const auto xml = Format::Xml;
    const auto bin = Format::Binary;
    // kernelAdd returns the user's Kernel → Add array by reference, so index 0 is Lilu and index 3
    // is AppleALC.
    auto none = [](Dictionary&) {};
    auto kernelAdd = [](Dictionary& c) -> Array& { return *at(c, {"Kernel"}).array("Add"); };
    static const std::vector<Hazard> all = {
        {"OpenCore as it is", oc, xml, none, Kept},
        {"binary OpenCore as it is", oc, bin, none, Kept},
        {"binary OpenCore with control characters in strings and keys", oc, bin,
         [=](Dictionary& c) {
             kernelAdd(c)[0].dict()->set("Comment", "Lilu\x01");
             at(c, {"PlatformInfo", "Generic"}).set("SystemProductName", "iMac19,1\x1b[0m");
             at(c, {"Misc"}).set("#note\x02", "x\x7f");
         },
         Kept},
        {"XML OpenCore with a raw control character", oc, xml,
         [=](Dictionary& c) {
             // The marker becomes a raw 0x01 inside Lilu's Comment. The reader must refuse the XML
             // and name "Kernel → Add[0] → Comment" in its error.
             kernelAdd(c)[0].dict()->set("Comment", "a" + std::string(kRawControl) + "b");
         },
         RefusedWhenRead, "Kernel → Add[0] → Comment"},
        {"carriage returns", oc, xml,
         [](Dictionary& c) {
             (*at(c, {"Kernel"}).array("Patch"))[0].dict()->set("Comment", "one\r\ntwo\r");
             at(c, {"NVRAM"}).set("#note\r", "a\rb");
         },
         Kept},
        {"binary NUL in a string and a key", oc, bin,
         [](Dictionary& c) {
             // The length argument keeps the embedded NUL; the 3- and 8-character forms would be
             // cut at the NUL if built from the literal alone.
             at(c, {"Misc"}).set("QVString", std::string("a\0b", 3));
             at(c, {"Misc", "Boot"}).set(std::string("#QV\0note", 8), std::string("\0", 1));
         },
         Kept},
        {"binary Clover NUL in a string", cl, bin,
         [](Dictionary& c) { at(c, {"Boot"}).set("QVString", std::string("a\0b", 3)); }, Kept},
        {"binary carriage returns", oc, bin,
         [](Dictionary& c) {
             at(c, {"Misc", "Boot"}).set("#note", "a\rb\r\n");
         },
         Kept},
        {"dates of 1900 and 2100", oc, xml,
         [](Dictionary& c) {
             c.set("#Generated", Date{k1900});
             at(c, {"Misc", "Boot"}).set("#Until", Date{k2100});
         },
         Kept},
        {"binary dates of 1900 and 2100, with fractions", oc, bin,
         [](Dictionary& c) {
             // Only the binary case adds fractions; they must survive the merge and the reread
             // unchanged.
             c.set("#Generated", Date{k1900 + 0.5});
             at(c, {"Misc", "Boot"}).set("#Until", Date{k2100 + 0.25});
         },
         Kept},
        {"integers of the full 64-bit ranges", oc, xml,
         [](Dictionary& c) {
             // Both ends of the 64-bit ranges: the largest unsigned value and the smallest signed
             // value.
             at(c, {"Misc", "Security"})
                 .set("ScanPolicy", std::numeric_limits<std::uint64_t>::max());
             at(c, {"Kernel", "Quirks"})
                 .set("SetApfsTrimTimeout", std::numeric_limits<std::int64_t>::min());
         },
         Kept},
        {"binary integers of the full 64-bit ranges", oc, bin,
         [](Dictionary& c) {
             at(c, {"Misc", "Security"})
                 .set("ScanPolicy", std::numeric_limits<std::uint64_t>::max());
         },
         Kept},
        {"data of every byte", oc, xml,
         [](Dictionary& c) {
             // Bytes 0 through 255 in order, so the Data encoding is tested with every byte value.
             Data every(256);
             for (std::size_t i = 0; i < every.size(); ++i) {
                 every[i] = static_cast<std::uint8_t>(i);
             }
             at(c, {"PlatformInfo", "Generic"}).set("ROM", every);
         },
         Kept},
        {"Kernel that is a string", oc, xml, [](Dictionary& c) { c.set("Kernel", "none"); },
         RefusedByMerge, "Kernel"},
        {"Kernel → Add that is a dictionary", oc, bin,
         [](Dictionary& c) { at(c, {"Kernel"}).set("Add", Dictionary{}); }, RefusedByMerge,
         "Kernel → Add"},
        {"Kernel → Patch that is a string", oc, xml,
         [](Dictionary& c) { at(c, {"Kernel"}).set("Patch", "x"); }, RefusedByMerge,
         "Kernel → Patch"},
        {"DeviceProperties that is an array", oc, xml,
         [](Dictionary& c) { c.set("DeviceProperties", Array{}); }, RefusedByMerge,
         "DeviceProperties"},
        {"DeviceProperties → Add that is an array", oc, xml,
         [](Dictionary& c) { at(c, {"DeviceProperties"}).set("Add", Array{}); }, RefusedByMerge,
         "DeviceProperties → Add"},
        {"the controller's entry that is a string", oc, xml,
         [](Dictionary& c) {
             // The controller's entry is a string where the merge needs a dictionary for the
             // layout-id, so the merge refuses and names the full path.
             at(c, {"DeviceProperties", "Add"}).set(kController, "HDEF");
         },
         RefusedByMerge, std::string("DeviceProperties → Add → ") + kController},
        {"the controller spelled with leading zeros and capitals", oc, xml,
         [](Dictionary& c) {
             // The properties are copied out before the erase so they outlive the removed entry.
             // The new spelling must still be found as the controller, both by the merge and by
             // the layout count, which expects one layout-id of 7.
             Dictionary& add = at(c, {"DeviceProperties", "Add"});
             const Value properties = *add.find(kController);
             add.erase(kController);
             add.set("PciRoot(0x00)/Pci(0x1F,0x03)", properties);
         },
         Kept},
        {"the controller in two spellings, each with a layout-id",
         oc,
         xml,
         [](Dictionary& c) {
             // A second spelling with layout 3 is warned as second-layout-id. The final count
             // still accepts only the run's single layout-id across every spelling, so the merge
             // must leave no other.
             at(c, {"DeviceProperties", "Add"})
                 .set("PciRoot(0x00)/Pci(0x1f,0x03)", Dictionary{{"layout-id", Data{3, 0, 0, 0}}});
         },
         Kept,
         "",
         {"second-layout-id"}},
        {"alcid= in boot-args",
         oc,
         xml,
         [](Dictionary& c) {
             // A layout chosen in boot-args is warned, and the string itself must be kept as
             // written.
             at(c, {"NVRAM", "Add", kBootArgs}).set("boot-args", "-v alcid=11 keepsyms=1");
         },
         Kept,
         "",
         {"alcid-boot-argument"}},
        {"AppleALC enabled",
         oc,
         bin,
         [=](Dictionary& c) { kernelAdd(c)[3].dict()->set("Enabled", true); },
         Kept,
         "",
         {"runtime-audio-patcher"}},
        {"an AppleHDA patch for no known codec",
         oc,
         xml,
         [](Dictionary& c) {
             // An enabled AppleHDA patch whose Find bytes belong to no known codec. It is warned,
             // and since it is not one of the run's patches, it must survive the merge.
             at(c, {"Kernel"})
                 .array("Patch")
                 ->push_back(ocPatch("com.apple.driver.AppleHDA", "from a forum",
                                     Data{0x99, 0x88, 0x77, 0x66}, Data{0, 0, 0, 0}, true));
         },
         Kept,
         "",
         {"unknown-codec-patch"}},
        {"a kext missing from the Kexts folder",
         oc,
         xml,
         [=](Dictionary& c) { kernelAdd(c).push_back(ocKext("USBMap.kext", "", true)); },
         Kept,
         "",
         {"missing-kext"},
         {"Lilu.kext", "VirtualSMC.kext", "WhateverGreen.kext"}},
        {"Clover as it is", cl, xml, none, Kept},
        {"binary Clover with control characters", cl, bin,
         [](Dictionary& c) {
             // Control characters in a Clover value and a Clover key, in binary, which must
             // round-trip unchanged.
             at(c, {"GUI"}).set("Theme", "embedded\x01");
             at(c, {"SMBIOS"}).set("#serial\x02", "C02\x1f");
         },
         Kept},
        {"Clover with carriage returns, dates and large integers", cl, xml,
         [](Dictionary& c) {
             // Clover gets the same carriage-return, date and 64-bit checks as OpenCore, in one
             // XML file.
             at(c, {"Boot"}).set("#note", "a\r\nb");
             at(c, {"SMBIOS"}).set("#Date", Date{k1900});
             at(c, {"SMBIOS"}).set("#Count", std::numeric_limits<std::uint64_t>::max());
         },
         Kept},
        {"KernelAndKextPatches that is a string", cl, xml,
         [](Dictionary& c) { c.set("KernelAndKextPatches", "none"); }, RefusedByMerge,
         "KernelAndKextPatches"},
        {"KextsToPatch that is a dictionary", cl, bin,
         [](Dictionary& c) { at(c, {"KernelAndKextPatches"}).set("KextsToPatch", Dictionary{}); },
         RefusedByMerge, "KernelAndKextPatches → KextsToPatch"},
        {"Devices that is an array", cl, xml, [](Dictionary& c) { c.set("Devices", Array{}); },
         RefusedByMerge, "Devices"},
        {"Devices → Audio that is a string", cl, xml,
         [](Dictionary& c) { at(c, {"Devices"}).set("Audio", "7"); }, RefusedByMerge,
         "Devices → Audio"},
        {"Inject naming another layout",
         cl,
         xml,
         [](Dictionary& c) {
             // Inject is the one value the run replaces, so the old "3" is warned but not counted
             // as lost.
             at(c, {"Devices", "Audio"}).set("Inject", "3");
         },
         Kept,
         "",
         {"inject-other-layout"}},
        {"alcid= in Boot → Arguments",
         cl,
         bin,
         [](Dictionary& c) { at(c, {"Boot"}).set("Arguments", "alcid=3 -v"); },
         Kept,
         "",
         {"alcid-boot-argument"}},
    };
    return all;
}

// The parameter is an index into hazards().
class ConfigHazards : public ::testing::TestWithParam<std::size_t> {};

// Steps run in order: write, read, check, merge, serialize, reread, compare, then merge again. A
// refusal ends the case at the step that refuses.
TEST_P(ConfigHazards, KeptRefusedOrWarned) {
    const Hazard& hazard = hazards()[GetParam()];
    SCOPED_TRACE(hazard.name);
    qv::test::TemporaryFolder folder;
    // A Kexts folder exists only when a hazard lists kexts. There the listed kexts are present and
    // USBMap.kext is absent, which the checks report as missing-kext.
    for (const std::string& kext : hazard.kexts) {
        fs::create_directories(folder / "Kexts" / kext / "Contents");
    }
    Dictionary config = hazard.loader == Loader::OpenCore ? openCoreConfig() : cloverConfig();
    hazard.plant(config);
    const fs::path file = folder / "config.plist";
    // The user's file is written to disk so the reader sees it as a user would have saved it, raw
    // control bytes included.
    ASSERT_TRUE(writeUserFile(file, config, hazard.format));
    auto user = qv::plist::readDictionaryFile(file);
    // Refused when read: XML that is not well-formed, naming the file, its line and the key.
    if (hazard.outcome == Outcome::RefusedWhenRead) {
        ASSERT_FALSE(user);
        // rfind(..., 0) == 0 tests for a prefix: the error starts with the file path and ": line
        // ".
        EXPECT_EQ(user.error().rfind(file.string() + ": line ", 0), 0u) << user.error();
        EXPECT_NE(user.error().find(" (" + hazard.key + "): "), std::string::npos) << user.error();
        return;
    }
    ASSERT_TRUE(user) << user.error();
    EXPECT_EQ(user->format, hazard.format);
    if (hazard.format == Format::Binary) {
        // Exact equality of the whole tree is required only for binary files.
        EXPECT_EQ(user->root, config) << "a binary file is read exactly as it was written";
    }

    // Warned: what the checks find in the user's file.
    std::vector<std::string> warned;
    // The checks receive the known codec ids, the folder beside the configuration (for its Kexts)
    // and the run's layout.
    for (const auto& finding : qv::opencore::checkConfig(
             user->root, {qv::output::knownCodecIds(), folder.path(), kLayout})) {
        warned.push_back(finding.check);
    }
    EXPECT_EQ(warned, hazard.warned);

    // Refused by the merge, naming the key. (What an XML file holds, the XML writer writes.)
    auto merged = runMerge(hazard.loader, *user);
    if (hazard.outcome == Outcome::RefusedByMerge) {
        ASSERT_FALSE(merged);
        // A merge refusal starts with the offending key followed by " is ".
        EXPECT_EQ(merged.error().rfind(hazard.key + " is ", 0), 0u) << merged.error();
        return;
    }
    ASSERT_TRUE(merged) << merged.error();
    EXPECT_EQ(merged->format, hazard.format) << "written in the format it was read in";
    auto written = qv::plist::serialize(merged->root, merged->format);
    ASSERT_TRUE(written) << written.error();
    // The first eight bytes are "bplist00" exactly when the file is binary, so the merge keeps the
    // format it read.
    EXPECT_EQ(std::string(written->begin(), written->begin() + 8) == "bplist00",
              hazard.format == Format::Binary);
    if (hazard.format == Format::Xml) {
        // Every byte below 0x20 fails except tab and newline, so an unescaped carriage return or
        // control character in the XML fails the test.
        EXPECT_TRUE(std::all_of(written->begin(), written->end(), [](std::uint8_t b) {
            return b >= 0x20 || b == '\t' || b == '\n';
        })) << "XML holds no raw control character, carriage return included";
    }

    // Kept: every value of the user's is read back from the written file as it was.
    auto reread = qv::plist::parse(*written);
    ASSERT_TRUE(reread) << reread.error();
    std::vector<std::string> lost;
    collectLost(Value(user->root), *reread, "", lost);
    EXPECT_EQ(lost, std::vector<std::string>{});

    // One controller, one layout-id: the run's.
    if (hazard.loader == Loader::OpenCore) {
        std::vector<Value> layouts;
        // Every spelling of the controller counts, so a second layout-id under another spelling
        // would show up here.
        for (const auto& entry : *reread->dict()->dict("DeviceProperties")->dict("Add")) {
            const Dictionary* properties = entry.value.dict();
            if (qv::opencore::sameDevicePath(entry.key, kController) && properties &&
                properties->contains("layout-id")) {
                layouts.push_back(*properties->find("layout-id"));
            }
        }
        EXPECT_EQ(layouts, std::vector<Value>{Value(Data{7, 0, 0, 0})});
    }

    // A second run over the written file writes the same bytes.
    auto again = runMerge(hazard.loader, DictionaryFile{*reread->dict(), merged->format});
    ASSERT_TRUE(again) << again.error();
    auto writtenAgain = qv::plist::serialize(again->root, again->format);
    ASSERT_TRUE(writtenAgain) << writtenAgain.error();
    EXPECT_EQ(*writtenAgain, *written);
}

// Each character that is not alphanumeric becomes '_', and the index prefix keeps names unique and
// valid as test names. For example, entry 0 becomes "0_OpenCore_as_it_is".
INSTANTIATE_TEST_SUITE_P(UsersConfigurations, ConfigHazards,
                         ::testing::Range<std::size_t>(0, hazards().size()), [](const auto& info) {
                             std::string name;
                             for (char c : std::string(hazards()[info.param].name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return std::to_string(info.param) + "_" + name;
                         });

}  // namespace
