/*
 * Checks the committed catalogue source against its own rules and against the codec dumps it is
 * made from. The first test reads the catalogue tree and walks every entry of both sections,
 * checking its list of source dumps and the address carried in each configuration verb. The second
 * rebuilds the whole catalogue from the dump corpus and requires every layout check to fit. It
 * then compares the rendered source files byte for byte with the committed ones in both
 * directions, and it skips when the dump folder is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "catalogue/CatalogueSource.h"
#include "codec/ConfigVerbs.h"
#include "codec/ResourceCheck.h"
#include "entries/CatalogueMaking.h"
#include "platform/Files.h"

namespace qv::entries {
namespace {

namespace fs = std::filesystem;

// Resolved from the build-time source directory macro, so the test reads the tree it was built
// from whatever the working directory is.
const fs::path kSource = fs::path(QV_SOURCE_DIR) / "resources/catalogue";
// Lies outside the source tree; the second test skips rather than fails when this is not a
// directory.
const fs::path kDumps = fs::path(QV_SOURCE_DIR) / "../shared/codec-dumps";

// Every committed entry names the dumps it was made from, and its configuration verbs address
// the codec its layout is for: layout 9 a codec at address 2, the others one at address 0.
TEST(CatalogueSource, EveryEntryIsMadeFromDumpsForItsCodecAddress) {
    const Result<plist::Dictionary> catalogue = catalogue::readCatalogueSource(kSource);
    ASSERT_TRUE(catalogue) << catalogue.error();
    // Counts entries across both sections: with an empty or half-read catalogue every loop below
    // would pass vacuously, so the final count check catches that.
    std::size_t entries = 0;
    for (const char* section : {"Desktops", "Laptops"}) {
        for (const auto& [name, value] : *catalogue->dict(section)) {
            ++entries;
            const plist::Dictionary& entry = *value.dict();
            const plist::Array* sources = entry.array(kSourceDumpsKey);
            ASSERT_TRUE(sources && !sources->empty()) << name;
            for (const plist::Value& config : *entry.array("HDAConfigDefault")) {
                const plist::Dictionary& verbsEntry = *config.dict();
                const std::int64_t layout = verbsEntry.find("LayoutID")->integerValue();
                const plist::Data& verbs = *verbsEntry.find("ConfigData")->data();
                ASSERT_FALSE(verbs.empty()) << name << ", layout " << layout;
                // Each verb takes four bytes, hence the stride.
                for (std::size_t offset = 0; offset < verbs.size(); offset += 4) {
                    // The top four bits of the 32-bit verb are the codec address: a verb
                    // 0x2xxxxxxx shifted right by 28 gives 2, which layout 9 needs, and every
                    // other layout needs 0.
                    ASSERT_EQ(codec::verbAt(verbs, offset).raw >> 28, layout == 9 ? 2u : 0u)
                        << name << ", layout " << layout;
                }
            }
        }
    }
    EXPECT_GT(entries, 40u);
}

// The committed entries are exactly what the dumps make, and every layout of every entry passes
// the check against every dump of its model.
TEST(CatalogueSource, IsWhatTheDumpsMake) {
    if (!fs::is_directory(kDumps)) {
        GTEST_SKIP() << "no ../shared/codec-dumps beside the source tree: the catalogue's "
                        "entries are not compared with the dumps";
    }
    const Result<DumpCorpus> corpus = readDumpCorpus(kDumps);
    ASSERT_TRUE(corpus) << corpus.error();
    const MadeCatalogue made = makeCatalogue(*corpus);
    // GoogleTest evaluates the streamed message only when the expectation fails, so front() is
    // reached only when failures is non-empty.
    EXPECT_TRUE(made.failures.empty()) << made.failures.front();
    for (const MadeModel& entry : made.entries) {
        for (const LayoutCheck& check : entry.checks) {
            EXPECT_TRUE(check.fit.fits())
                << entry.name << ", layout " << check.fit.layout << " on " << check.dump << ": "
                << codec::reportLines(check.fit.report).front();
        }
    }
    const Result<std::vector<SourceFile>> files = sourceFiles(made);
    ASSERT_TRUE(files) << files.error();
    // Starts as every file in both section folders; each made file erases its path, so whatever is
    // left was not made from any dump.
    std::set<fs::path> committed;
    for (const char* section : {"Desktops", "Laptops"}) {
        for (const auto& item : fs::directory_iterator(kSource / section)) {
            committed.insert(fs::path(section) / item.path().filename());
        }
    }
    for (const SourceFile& file : *files) {
        const Result<Bytes> bytes = files::readBytes(kSource / file.relative);
        EXPECT_TRUE(bytes && *bytes == file.bytes)
            << file.relative << " is not what the dumps make: run quorvane-catalogue-entries";
        committed.erase(file.relative);
    }
    // As above, begin() is dereferenced only when the set is non-empty and the expectation has
    // failed.
    EXPECT_TRUE(committed.empty()) << *committed.begin() << " is not made from any dump";
}

}  // namespace
}  // namespace qv::entries
