/*
 * Tests the patchers that rewrite a sample driver bundle's layout files, its Platforms file and
 * its hardware-config plug-in Info.plist from a catalogue entry. Each test writes a fresh bundle
 * into the work area with makeBundle, calls one patcher with the ResourceLocations, and checks the
 * files and the console lines. Those lines reach the sink only after the main queue has been
 * drained. Compressed resources go through scratch .plist files in the work area, which stay there
 * afterwards, while plain ones are written in place. A failure is expected to leave the file it
 * concerns unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

#include "patch/Compression.h"
#include "patch/ResourcePatcher.h"
#include "platform/Files.h"
#include "plist/Codec.h"
#include "samplebundle/SampleBundle.h"
#include "support/CatalogueEntry.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::Color;
using qv::ConsoleLine;
using qv::patch::CatalogueSection;
using qv::plist::Array;
using qv::plist::Dictionary;
using qv::plist::Value;
using Lines = std::vector<ConsoleLine>;
using qv::test::codecEntry;
using qv::test::kCompressed;
using qv::test::kPlain;
using qv::test::readPlist;

// Returns the whole file; these tests read only files they expect to exist.
qv::plist::Data bytesOf(const fs::path& path) {
    return qv::files::readBytes(path).value();
}

// A zlib stream of `size` zero bytes, made a megabyte at a time.
qv::plist::Data deflatedZeros(std::size_t size) {
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    std::vector<Bytef> zeros(1 << 20, 0);
    std::vector<Bytef> buffer(1 << 16);
    qv::plist::Data out;
    // Each pass feeds up to a megabyte of zeros, and the last chunk is deflated with Z_FINISH so
    // the stream gets closed.
    for (std::size_t left = size; left > 0;) {
        const std::size_t chunk = std::min(left, zeros.size());
        left -= chunk;
        stream.next_in = zeros.data();
        stream.avail_in = static_cast<uInt>(chunk);
        // deflate may fill the 64 KiB buffer and still hold output, so the loop repeats as long as
        // a call comes back with no space left.
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            // buffer.size() minus avail_out is the number of bytes this call produced.
            out.insert(out.end(), buffer.data(), buffer.data() + buffer.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

// A file written anew under the same name, for example by a rename, normally gets another inode,
// so comparing inode numbers tells an untouched file from one rewritten with the same bytes.
ino_t inodeOf(const fs::path& path) {
    // If stat fails, the zero-initialised struct makes the result 0.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// A sample driver bundle in a scratch work area, and a console whose lines the test reads.
class ResourcePatcherTest : public ::testing::Test {
  protected:
    // A 4096-byte executable with four layouts keeps the bundle small; compressed selects
    // .xml.zlib resources and otherwise plain .xml.
    void makeBundle(bool compressed) {
        qv::sample::BundleOptions options;
        options.executableSize = 4096;
        options.layoutCount = 4;
        options.resources = compressed ? qv::sample::BundleOptions::Resources::Compressed
                                       : qv::sample::BundleOptions::Resources::Plain;
        ASSERT_TRUE(qv::sample::writeBundle(where.workingCopy, options).ok());
    }
    fs::path resource(const std::string& name) const {
        return where.workingCopy / "Contents/Resources" / name;
    }
    fs::path hardwareConfig() const {
        return where.workingCopy /
               "Contents/PlugIns/AppleHDAHardwareConfigDriver.kext/Contents/Info.plist";
    }
    // The main queue is drained first so any lines still queued there reach the sink before they
    // are read.
    const Lines& lines() {
        mainQueue.drain();
        return sink->lines();
    }
    // The sink is attached once per test, so tests that loop clear it instead of adding it again.
    void SetUp() override { console.addSink(sink); }

    qv::test::TemporaryFolder workArea;
    // The working copy is the bundle inside the work area, and the second location is the work
    // area itself, where scratch files such as layout5.plist and Platforms.plist are written.
    qv::patch::ResourceLocations where{workArea / "AppleHDA.kext", workArea.path()};
    qv::dispatch::MainQueue mainQueue;
    // Members are built in declaration order, so mainQueue already exists when the console is
    // given it.
    qv::Console console{mainQueue};
    std::shared_ptr<qv::MemorySink> sink = std::make_shared<qv::MemorySink>();
};

// The Desktops section rewrites layouts 5, 7 and 9 from the entry's Layout5, Layout7 and Layout9
// keys, and layout3 stays byte for byte.
TEST_F(ResourcePatcherTest, DesktopLayoutsAreCompressedThroughScratchFilesWhenExpectedIsTwo) {
    makeBundle(true);
    const auto layout3 = bytesOf(resource("layout3.xml.zlib"));
    const Dictionary entry = codecEntry();

    EXPECT_TRUE(qv::patch::patchLayoutFiles(where, &entry, CatalogueSection::Desktops, kCompressed,
                                            console));
    EXPECT_EQ(lines(), (Lines{{"layout5.xml.zlib patched!\n", Color::Green},
                              {"layout7.xml.zlib patched!\n", Color::Green},
                              {"layout9.xml.zlib patched!\n", Color::Green}}));
    for (int n : {5, 7, 9}) {
        const std::string key = "Layout" + std::to_string(n);
        const std::string file = "layout" + std::to_string(n);
        // Passing true makes readPlist inflate the file before parsing it.
        EXPECT_EQ(readPlist(resource(file + ".xml.zlib"), true), *entry.find(key));
        EXPECT_EQ(bytesOf(resource(file + ".xml.zlib"))[0], 0x78) << "a zlib stream";
        EXPECT_EQ(readPlist(workArea / (file + ".plist"), false), *entry.find(key))
            << "the scratch file stays for the clean-up";
        // No plain .xml copy is left next to the compressed file.
        EXPECT_FALSE(fs::exists(resource(file + ".xml")));
    }
    EXPECT_EQ(bytesOf(resource("layout3.xml.zlib")), layout3);
}

TEST_F(ResourcePatcherTest, DesktopLayoutsArePlainWithoutScratchFilesWhenExpectedIsFour) {
    makeBundle(false);
    const Dictionary entry = codecEntry();

    EXPECT_TRUE(
        qv::patch::patchLayoutFiles(where, &entry, CatalogueSection::Desktops, kPlain, console));
    EXPECT_EQ(lines(), (Lines{{"layout5.xml patched!\n", Color::Green},
                              {"layout7.xml patched!\n", Color::Green},
                              {"layout9.xml patched!\n", Color::Green}}));
    for (int n : {5, 7, 9}) {
        EXPECT_EQ(readPlist(resource("layout" + std::to_string(n) + ".xml"), false),
                  *entry.find("Layout" + std::to_string(n)));
        EXPECT_FALSE(fs::exists(workArea / ("layout" + std::to_string(n) + ".plist")));
    }
}

// Without Layout7, the other layouts are still written and the call returns false. The red line
// between 5 and 9 in the plain case shows the files are handled in the order 5, 7, 9.
TEST_F(ResourcePatcherTest, ADesktopEntryWithoutLayout7WritesTheOthersAndFails) {
    Dictionary entry = codecEntry();
    entry.erase("Layout7");

    // Compressed: layout 7 fails without a word.
    makeBundle(true);
    const auto layout7 = bytesOf(resource("layout7.xml.zlib"));
    EXPECT_FALSE(qv::patch::patchLayoutFiles(where, &entry, CatalogueSection::Desktops, kCompressed,
                                             console));
    EXPECT_EQ(lines(), (Lines{{"layout5.xml.zlib patched!\n", Color::Green},
                              {"layout9.xml.zlib patched!\n", Color::Green}}));
    EXPECT_EQ(bytesOf(resource("layout7.xml.zlib")), layout7);
    EXPECT_EQ(readPlist(resource("layout9.xml.zlib"), true), *entry.find("Layout9"));

    // Plain: layout 7 says it failed.
    sink->clear();
    // writeBundle refuses an existing bundle, so the old copy is removed before the plain bundle
    // is made.
    fs::remove_all(where.workingCopy);
    makeBundle(false);
    EXPECT_FALSE(
        qv::patch::patchLayoutFiles(where, &entry, CatalogueSection::Desktops, kPlain, console));
    EXPECT_EQ(lines(), (Lines{{"layout5.xml patched!\n", Color::Green},
                              {"failed to patch layout7.xml..\n", Color::Red},
                              {"layout9.xml patched!\n", Color::Green}}));
}

// The Laptops section touches only layout3, and layout5 keeps its bytes.
TEST_F(ResourcePatcherTest, LaptopsOnlyGetLayout3) {
    makeBundle(true);
    const Dictionary entry = codecEntry();
    const auto layout5 = bytesOf(resource("layout5.xml.zlib"));

    EXPECT_TRUE(qv::patch::patchLayoutFiles(where, &entry, CatalogueSection::Laptops, kCompressed,
                                            console));
    EXPECT_EQ(lines(), (Lines{{"layout3.xml.zlib patched!\n", Color::Green}}));
    EXPECT_EQ(readPlist(resource("layout3.xml.zlib"), true), *entry.find("Layout3"));
    EXPECT_EQ(bytesOf(resource("layout5.xml.zlib")), layout5);
}

// With the Resources folder gone the write cannot succeed, and the red line names the compressed
// file.
TEST_F(ResourcePatcherTest, AnUnwritableCompressedLayoutSaysSo) {
    makeBundle(true);
    const Dictionary entry = codecEntry();
    fs::remove_all(where.workingCopy / "Contents/Resources");

    EXPECT_FALSE(qv::patch::patchLayoutFiles(where, &entry, CatalogueSection::Laptops, kCompressed,
                                             console));
    EXPECT_EQ(lines(), (Lines{{"failed to patch layout3.xml.zlib..\n", Color::Red}}));
}

// In both forms, Platforms keeps every key except PathMaps, which takes the entry's value, and a
// scratch Platforms.plist exists only in the compressed form.
TEST_F(ResourcePatcherTest, PlatformPathMapsAreReplacedAndEveryOtherEntryKeptInBothForms) {
    const Dictionary entry = codecEntry();
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        fs::remove_all(where.workingCopy);
        sink->clear();
        makeBundle(compressed);
        const std::string name = compressed ? "Platforms.xml.zlib" : "Platforms.xml";
        auto before = readPlist(resource(name), compressed);
        ASSERT_TRUE(before && before->dict());
        Dictionary expectedPlatforms = *before->dict();
        expectedPlatforms.set("PathMaps", *entry.find("PathMaps"));

        EXPECT_TRUE(qv::patch::patchPlatformFile(where, &entry, compressed ? kCompressed : kPlain,
                                                 console));
        EXPECT_EQ(lines(), (Lines{{name + " patched!\n", Color::Green}}));
        EXPECT_EQ(readPlist(resource(name), compressed), Value(expectedPlatforms));
        // This confirms that the expected dictionary still holds an untouched key, so the
        // comparison above checks that other entries are kept.
        EXPECT_NE(expectedPlatforms.array("CommonPeripheralDSP"), nullptr);
        EXPECT_EQ(fs::exists(workArea / "Platforms.plist"), compressed);
    }
}

TEST_F(ResourcePatcherTest, PlatformFailures) {
    Dictionary withoutPathMaps = codecEntry();
    withoutPathMaps.erase("PathMaps");
    const Dictionary entry = codecEntry();
    // A compressed file that does not inflate within 256 MiB is refused with its full path named.
    const Lines refused{{resource("Platforms.xml.zlib").string() +
                             ": not a zlib stream that inflates to at most 256 MiB\n",
                         Color::Red}};
    struct Case {
        const char* what;
        bool compressed;
        std::function<void(const fs::path&)> spoil;
        const Dictionary* entry;
        Lines lines;
    };
    const std::vector<Case> cases{
        {"a corrupt compressed file is refused", true,
         [](const fs::path& file) { ASSERT_TRUE(qv::files::writeTextAtomically(file, "xx").ok()); },
         &entry, refused},
        {"a compressed file that inflates past 256 MiB is refused", true,
         [](const fs::path& file) {
             // 257 shifted by 20 is 257 MiB of zeros, just past the 256 MiB limit, yet the stream
             // stays small.
             ASSERT_TRUE(qv::files::writeBytesAtomically(file, deflatedZeros(257u << 20)).ok());
         },
         &entry, refused},
        {"a compressed file holding no dictionary fails without a word",
         true,
         [](const fs::path& file) {
             // This is a valid zlib stream, but its plist root is an array, so it inflates and
             // parses yet holds no dictionary to patch.
             auto array = qv::plist::serialize(Array{1, 2});
             auto deflated = qv::compression::zlibDeflate(*array);
             ASSERT_TRUE(qv::files::writeBytesAtomically(file, *deflated).ok());
         },
         &entry,
         {}},
        {"a missing plain file",
         false,
         [](const fs::path& file) { fs::remove(file); },
         &entry,
         {{"failed to patch Platforms.xml..\n", Color::Red}}},
        {"an entry without path maps, compressed",
         true,
         [](const fs::path&) {},
         &withoutPathMaps,
         {{"failed to patch Platforms.xml.zlib..\n", Color::Red}}},
        {"an entry without path maps, plain",
         false,
         [](const fs::path&) {},
         &withoutPathMaps,
         {{"failed to patch Platforms.xml..\n", Color::Red}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(where.workingCopy);
        sink->clear();
        makeBundle(c.compressed);
        const fs::path file = resource(c.compressed ? "Platforms.xml.zlib" : "Platforms.xml");
        c.spoil(file);
        const auto before = qv::files::readBytes(file);

        EXPECT_FALSE(qv::patch::patchPlatformFile(where, c.entry,
                                                  c.compressed ? kCompressed : kPlain, console));
        EXPECT_EQ(lines(), c.lines);
        const auto after = qv::files::readBytes(file);
        // A file that was unreadable before must still be unreadable, and a missing one must still
        // be missing.
        EXPECT_EQ(before.ok(), after.ok());
        if (before && after) {
            EXPECT_EQ(*before, *after) << "the platform file is not rewritten";
        }
    }
}

// Only HDAConfigDefault in the HDA Hardware Config Resource personality comes from the entry,
// while IOClass and the bundle identifier keep their values.
TEST_F(ResourcePatcherTest, HardwareConfigGetsTheEntrysDefaultsAndKeepsTheRest) {
    makeBundle(true);
    const Dictionary entry = codecEntry();

    EXPECT_TRUE(qv::patch::patchHardwareConfig(where.workingCopy, &entry, console));
    EXPECT_TRUE(lines().empty()) << "the caller logs the success";
    auto info = qv::plist::readDictionary(hardwareConfig());
    ASSERT_TRUE(info.ok());
    const Dictionary* resource =
        info->dict("IOKitPersonalities")->dict("HDA Hardware Config Resource");
    EXPECT_EQ(*resource->find("HDAConfigDefault"), *entry.find("HDAConfigDefault"));
    EXPECT_EQ(*resource->string("IOClass"), "AppleHDAHardwareConfigDriver");
    EXPECT_EQ(*info->string("CFBundleIdentifier"), "com.apple.driver.AppleHDAHardwareConfigDriver");
}

// The file is rewritten in binary form and keeps a string with a control character, U+0003, that
// XML 1.0 text cannot hold.
TEST_F(ResourcePatcherTest, HardwareConfigStaysInItsFormat) {
    makeBundle(true);
    auto original = qv::plist::readDictionary(hardwareConfig());
    ASSERT_TRUE(original.ok());
    original->set("OSBundleRequired", "Root\x03");
    ASSERT_TRUE(qv::plist::writeFile(hardwareConfig(), *original, qv::plist::Format::Binary));
    const Dictionary entry = codecEntry();
    EXPECT_TRUE(qv::patch::patchHardwareConfig(where.workingCopy, &entry, console));
    // readDictionaryFile reports the format the file was read in along with its root.
    auto info = qv::plist::readDictionaryFile(hardwareConfig());
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info->format, qv::plist::Format::Binary);
    EXPECT_EQ(*info->root.string("OSBundleRequired"), "Root\x03");
}

TEST_F(ResourcePatcherTest, HardwareConfigRefusalsLeaveTheFileAlone) {
    const std::string problem =
        "Problem encountered patching AppleHDAHardwareConfigDriver.kext/Contents/Info.plist, "
        "aborting.\n";
    Dictionary withoutDefaults = codecEntry();
    withoutDefaults.erase("HDAConfigDefault");
    const Dictionary entry = codecEntry();
    const Lines refused{{resource("Platforms.xml.zlib").string() +
                             ": not a zlib stream that inflates to at most 256 MiB\n",
                         Color::Red}};
    struct Case {
        const char* what;
        std::function<Dictionary(Dictionary)> spoil;
        const Dictionary* entry;
    };
    // Three cases break the plug-in's personality structure, and the fourth leaves the file intact
    // but takes HDAConfigDefault out of the entry; each expects the same refusal line.
    const std::vector<Case> cases{
        {"no IOKitPersonalities",
         [](Dictionary info) {
             info.erase("IOKitPersonalities");
             return info;
         },
         &entry},
        {"no HDA Hardware Config Resource",
         [](Dictionary info) {
             info.dict("IOKitPersonalities")->erase("HDA Hardware Config Resource");
             return info;
         },
         &entry},
        {"a personality that is no dictionary",
         [](Dictionary info) {
             info.dict("IOKitPersonalities")->set("HDA Hardware Config Resource", "text");
             return info;
         },
         &entry},
        {"an entry without HDAConfigDefault", [](Dictionary info) { return info; },
         &withoutDefaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(where.workingCopy);
        sink->clear();
        makeBundle(true);
        auto info = qv::plist::readDictionary(hardwareConfig());
        ASSERT_TRUE(info.ok());
        // The spoiled dictionary is written before the bytes and inode are taken, so the
        // comparison below is against the spoiled file.
        ASSERT_TRUE(qv::plist::writeFile(hardwareConfig(), c.spoil(*info)).ok());
        const auto before = bytesOf(hardwareConfig());
        const ino_t inode = inodeOf(hardwareConfig());

        EXPECT_FALSE(qv::patch::patchHardwareConfig(where.workingCopy, c.entry, console));
        EXPECT_EQ(lines(), (Lines{{problem, Color::Red}}));
        EXPECT_EQ(bytesOf(hardwareConfig()), before);
        // Matching bytes alone would not show that no write took place, so the inode must match as
        // well.
        EXPECT_EQ(inodeOf(hardwareConfig()), inode) << "not even rewritten with the same bytes";
    }

    sink->clear();
    fs::remove_all(where.workingCopy);
    // With the whole working copy removed, the plug-in's Info.plist cannot be found, and the same
    // line is expected.
    EXPECT_FALSE(qv::patch::patchHardwareConfig(where.workingCopy, &entry, console));
    EXPECT_EQ(lines(), (Lines{{problem, Color::Red}})) << "no plug-in at all";
}

}  // namespace
