/*
 * Builds a small AppleALC resource tree in a new temporary folder for each input, then overwrites
 * one of its five files with the input after its first byte. It reads the tree and requires that
 * each problem is prefixed by a file's path, and that each layout in the board's matching folders
 * is either checked or fails with an error naming a file. It then writes an overlay for the
 * board's first free layout id into a sibling folder and counts the PinConfigs entries in it.
 * Finally it compares a snapshot of the tree's files, taken before any reading, with their
 * contents after everything has run.
 */
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "Require.h"
#include "applealc/FolderMatch.h"
#include "applealc/LayoutIds.h"
#include "applealc/Overlay.h"
#include "applealc/TreeLayout.h"
#include "applealc/TreeReader.h"
#include "codec/CodecReader.h"
#include "codec/ResourceCheck.h"
#include "codec/ResourceReader.h"

// AppleALC's tree, one of its files replaced by the input (the first byte says which): the tree
// still reads, each problem names its file; every layout of the board's folder is checked or
// named as unreadable; an overlay for the board leaves the tree as it was, keeps every
// PinConfigs entry the tree could read and adds its own.
namespace {

namespace fs = std::filesystem;
using namespace qv;

// A codec dump, parsed once. Its first codec is the board: its vendor and revision ids choose the
// codec folders, and the overlay is written for it. The CodecID 283902569 in kLayout and
// kPinConfigs is the board's Vendor Id 0x10ec0269 written in decimal, so changing the board means
// changing those values too.
constexpr std::string_view kBoard = R"(Codec: Realtek ALC269
Address: 0
Vendor Id: 0x10ec0269
Node 0x02 [Audio Output] wcaps 0x41d: Stereo Amp-Out
  Amp-Out caps: ofs=0x40, nsteps=0x40, stepsize=0x03, mute=0
Node 0x08 [Audio Input] wcaps 0x10051b: Stereo Amp-In
  Amp-In caps: ofs=0x0b, nsteps=0x1f, stepsize=0x05, mute=1
  Connection: 1
     0x18
Node 0x14 [Pin Complex] wcaps 0x40058d: Stereo Amp-Out
  Amp-Out caps: ofs=0x00, nsteps=0x00, stepsize=0x00, mute=1
  Pincap 0x00010014: OUT EAPD Detect
  EAPD 0x2: EAPD
  Pin Default 0x90170110: [Fixed] Speaker at Int N/A
  Connection: 1
     0x02
Node 0x18 [Pin Complex] wcaps 0x40008b: Stereo Amp-In
  Pincap 0x00003724: IN Detect
  Pin Default 0x02a11030: [Jack] Mic at Ext Front
)";

// The tree's files, as the seeds' first byte numbers them.
constexpr const char* kFiles[] = {
    "Vendors.plist",
    "ALC269/Info.plist",
    "ALC269/layout1.xml",
    "ALC269/Platforms1.xml",
    "PinConfigs.kext/Contents/Info.plist",
};

// Each default file is a bare <dict>, the way the tree's resource files are read here. kInfo's
// Files list a layout with Id 1 and a platform with Id 1.
constexpr std::string_view kVendors = "<dict><key>Realtek</key><integer>4332</integer></dict>";
constexpr std::string_view kInfo =
    "<dict><key>CodecID</key><integer>617</integer><key>Files</key><dict><key>Layouts</key>"
    "<array><dict><key>Id</key><integer>1</integer><key>Path</key><string>layout1.xml.zlib"
    "</string></dict></array><key>Platforms</key><array><dict><key>Id</key><integer>1</integer>"
    "<key>Path</key><string>Platforms1.xml.zlib</string></dict></array></dict><key>Vendor</key>"
    "<string>Realtek</string></dict>";
// The PathMapRef's PathMapID 1 refers to the single path map defined in kPlatforms.
constexpr std::string_view kLayout =
    "<dict><key>LayoutID</key><integer>1</integer><key>PathMapRef</key><array><dict>"
    "<key>CodecID</key><array><integer>283902569</integer></array><key>PathMapID</key>"
    "<integer>1</integer></dict></array></dict>";
// The NodeIDs 8, 24, 20 and 2 are the board's nodes 0x08, 0x18, 0x14 and 0x02 written in decimal,
// as input and output pairs that follow the dump's Connection lines.
constexpr std::string_view kPlatforms =
    "<dict><key>PathMaps</key><array><dict><key>PathMapID</key><integer>1</integer>"
    "<key>PathMap</key><array><array><array><array><dict><key>NodeID</key><integer>8</integer>"
    "</dict><dict><key>NodeID</key><integer>24</integer></dict></array></array></array><array>"
    "<array><array><dict><key>NodeID</key><integer>20</integer></dict><dict><key>NodeID</key>"
    "<integer>2</integer></dict></array></array></array></array></dict></array></dict>";
// A single HDAConfigDefault entry for the board and layout 1. When this file is left as it is, the
// tree reads one pin config, which the overlay has to keep.
constexpr std::string_view kPinConfigs =
    "<dict><key>IOKitPersonalities</key><dict><key>PinConfigs</key><dict>"
    "<key>HDAConfigDefault</key><array><dict><key>CodecID</key><integer>283902569</integer>"
    "<key>LayoutID</key><integer>1</integer><key>ConfigData</key><data>AUccEA==</data></dict>"
    "</array></dict></dict></dict>";

// Parent folders are created so that nested names such as ALC269/ and PinConfigs.kext/Contents/
// can be written. The stream is a temporary, so it is flushed and closed at the end of the
// statement.
void write(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each regular file under the folder, found recursively, is mapped to its bytes. Comparing two of
// these maps detects a file that was added, removed or changed, whatever the order in which the
// directory is walked.
std::map<fs::path, std::string> contents(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return files;
}

// A folder of the process's own, removed after each input.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "qv-fuzz-alc-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the pattern's own buffer, which is why the
        // pattern is passed as a mutable std::string.
        path = mkdtemp(pattern.data());
    }
    ~Scratch() {
        // The error code overload keeps remove_all from throwing inside a destructor.
        std::error_code error;
        fs::remove_all(path, error);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no first byte to choose a file with, and data[0] must not be read.
    if (size == 0) {
        return 0;
    }
    // Static, so the dump is parsed only once per process and the result is shared by every input.
    static const codec::Codec board = codec::readCodecs(kBoard)->front();
    const Scratch scratch;
    // The tree lives under Resources, while readTree is given its parent. The overlay goes into a
    // sibling folder so that it stays out of the snapshot.
    const fs::path resources = scratch.path / "Resources";
    const std::string_view files[] = {kVendors, kInfo, kLayout, kPlatforms, kPinConfigs};
    // All five default files are written first, so the replaced file always has the other four
    // beside it.
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
        write(resources / kFiles[i], files[i]);
    }
    // The first byte modulo the five file names chooses the file to replace. For example, a first
    // byte of 7 gives 7 % 5 = 2, so ALC269/layout1.xml receives the other size - 1 bytes, which
    // may be none.
    write(resources / kFiles[data[0] % std::size(kFiles)],
          std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    // The snapshot is taken after the replacement and before anything reads the tree, so the last
    // check catches any write into Resources.
    const std::map<fs::path, std::string> before = contents(resources);

    Result<applealc::Tree> tree = applealc::readTree(scratch.path);
    // Whatever the replaced file holds, reading has to succeed; anything wrong must show up in
    // tree->problems instead.
    fuzz::require(tree.ok(), "a folder with Vendors.plist, PinConfigs and a codec folder reads");
    // Problems from files start with the file's path, and problems about the codec folder itself
    // start with "ALC269:".
    for (const applealc::TreeProblem& problem : tree->problems) {
        const std::string& text = problem.text;
        fuzz::require(text.starts_with("Vendors.plist") || text.starts_with("ALC269/") ||
                          text.starts_with("ALC269:") || text.starts_with("PinConfigs.kext/"),
                      "a problem names its file");
    }
    // A single LayoutFiles is built from the tree and passed to every treeLayout call in the loops
    // below.
    applealc::LayoutFiles layoutFiles(*tree);
    for (const applealc::CodecFolder* folder :
         applealc::foldersFor(*tree, board.vendorId, board.revisionId)) {
        for (const applealc::FileEntry& entry : folder->layouts) {
            Result<applealc::TreeLayout> layout =
                applealc::treeLayout(*tree, *folder, entry, layoutFiles);
            if (!layout) {
                // The layout and platform files both sit in ALC269/, so a layout that fails to
                // read must name a path under it.
                fuzz::require(layout.error().starts_with("ALC269/"), "an unreadable file is named");
                continue;
            }
            // The tree's pin config resource is added beside the layout, so the check also sees
            // hardware configs. Its findings are not required to be empty; the check only has to
            // run.
            layout->resources.hardwareConfigs.push_back(applealc::pinConfigResource(*tree));
            codec::checkResources(board, layout->resources);
        }
    }

    const fs::path out = scratch.path / "overlay";
    const std::int64_t id = applealc::firstFreeLayout(*tree, board.vendorId);
    // The id returned by firstFreeLayout must be one that layoutIdRefusal accepts for the same
    // vendor.
    fuzz::require(!applealc::layoutIdRefusal(*tree, board.vendorId, id),
                  "the first free id is free");
    // A refused overlay breaks no property; only an overlay that was written is inspected.
    if (applealc::writeOverlay(*tree, board, id, out).ok()) {
        const Result<plist::Dictionary> pins =
            codec::readResourceDictionary(out / applealc::kPinConfigsInfo);
        fuzz::require(pins.ok(), "the overlay's PinConfigs reads");
        const plist::Value* array = codec::hdaConfigDefaultOf(*pins);
        fuzz::require(array && array->array(), "the overlay's PinConfigs has its entries");
        std::size_t kept = 0;
        std::size_t added = 0;
        // kept moves forward only when an entry equals the next pin config the tree read, so the
        // tree's entries must appear in their order. Entries that do not read are skipped. For
        // tree entries [A, B] and an overlay of [A, X, B, N], where N is for the board and the new
        // id, kept ends at 2 and added at 1. A second N would make added 2 and fail.
        for (const plist::Value& value : *array->array()) {
            const Result<codec::ConfigDefaultEntry> entry =
                codec::configDefaultFrom(value, "entry");
            if (!entry) {
                continue;
            }
            if (kept < tree->pinConfigs.size() && *entry == tree->pinConfigs[kept].entry) {
                ++kept;
            } else if (entry->codecId == board.vendorId && entry->layoutId == id) {
                ++added;
            }
        }
        fuzz::require(kept == tree->pinConfigs.size() && added == 1,
                      "the overlay keeps every PinConfigs entry in order and adds its own");
    }
    // The comparison covers every file under Resources: reading, checking and writing the overlay
    // must leave the tree exactly as it was.
    fuzz::require(contents(resources) == before, "the tree is never written");
    return 0;
}
