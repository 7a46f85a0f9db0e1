/*
 * Makes catalogue entries from a folder of codec dumps and either writes them into the output
 * folder or, with --check, compares them with what the folder holds; --holdout instead reports how
 * each board fares against an entry made without it. main reads the dump corpus, makes the
 * catalogue and prints each entry's check summary with printEntry. It stops before touching the
 * folder when any entry could not be made or any layout check failed. compare and write both start
 * from presentFiles, the top-level .plist files under Desktops and Laptops, and strike out each
 * made file, so what is left is stale: counted as a difference by compare, deleted by write. Exit
 * status is 0 on success, 1 on failure or difference, 2 on bad usage.
 */
#include <CLI/CLI.hpp>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "codec/CodecGraph.h"
#include "entries/CatalogueMaking.h"
#include "entries/HoldoutChecks.h"
#include "platform/Files.h"

// quorvane-catalogue-entries: makes the catalogue's source entries (Desktops/, Laptops/) from a
// folder of real codec dumps with the resource builder, checks every layout of every entry
// against every dump of its model, and writes them, or with --check compares them with the
// entries in the folder.
namespace {

namespace fs = std::filesystem;
using namespace qv;

void printEntry(const entries::MadeModel& entry) {
    // A dump shows up in one check per layout, so the set counts distinct dumps: two layouts
    // checked on three dumps give six checks but "3 dumps".
    std::set<std::string> dumps;
    for (const auto& check : entry.checks) {
        dumps.insert(check.dump);
    }
    std::printf("%s (%08x): %zu dump%s\n", entry.name.c_str(), entry.model.codecId, dumps.size(),
                dumps.size() == 1 ? "" : "s");
    std::string pins;
    // Pins are joined as "role nid" pairs, with the separator left out before the first one.
    for (const auto& [role, nid] : entry.made.pins) {
        pins += (pins.empty() ? "" : ", ") + std::string(entries::roleName(role)) + " " +
                codec::nodeIdText(nid);
    }
    std::printf("  pins: %s\n", pins.c_str());
    // Both maps are keyed by layout, so the summary comes out in ascending layout order; passed
    // holds (checks that fit, checks made) and routed holds (pins routed, wired pins), summed over
    // the layout's dumps.
    std::map<int, std::pair<std::size_t, std::size_t>> passed;
    std::map<int, std::pair<std::size_t, std::size_t>> routed;
    for (const auto& check : entry.checks) {
        // operator[] makes a zeroed pair the first time a layout is seen, so no entry needs
        // seeding.
        auto& [fits, boards] = passed[check.fit.layout];
        fits += check.fit.fits() ? 1 : 0;
        ++boards;
        routed[check.fit.layout].first += check.fit.routedPins.size();
        routed[check.fit.layout].second += check.fit.wiredPins.size();
        if (!check.fit.fits()) {
            for (const std::string& line : codec::reportLines(check.fit.report)) {
                std::printf("  layout %lld on %s: %s\n", static_cast<long long>(check.fit.layout),
                            check.dump.c_str(), line.c_str());
            }
        }
    }
    // routed has every key that passed has, since both are filled in the same loop, so
    // routed[layout] adds no new entry here.
    for (const auto& [layout, counts] : passed) {
        std::printf("  layout %d: passes on %zu of %zu, routes %zu of %zu wired analog pins\n",
                    layout, counts.first, counts.second, routed[layout].first,
                    routed[layout].second);
    }
}

// The entry files the folder holds now.
std::set<fs::path> presentFiles(const fs::path& folder) {
    // Paths are kept relative to folder, as section/filename, the same form the made files'
    // relative paths are erased by.
    std::set<fs::path> present;
    for (const char* section : {"Desktops", "Laptops"}) {
        // The error_code overload keeps a missing section folder from throwing: the loop just
        // finds nothing there. Only the section's own entries are listed, not those of its
        // subfolders.
        std::error_code ec;
        for (fs::directory_iterator it(folder / section, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->path().extension() == ".plist") {
                present.insert(fs::path(section) / it->path().filename());
            }
        }
    }
    return present;
}

int compare(const fs::path& folder, const std::vector<entries::SourceFile>& files) {
    // Every file found starts out stale and each made file is struck off, so what remains exists
    // in the folder but was not made from the dumps.
    std::set<fs::path> stale = presentFiles(folder);
    int differences = 0;
    for (const auto& file : files) {
        stale.erase(file.relative);
        Result<Bytes> present = files::readBytes(folder / file.relative);
        // A file that cannot be read counts as differing, the same as one with other bytes.
        if (!present || *present != file.bytes) {
            std::printf("differs: %s\n", file.relative.c_str());
            ++differences;
        }
    }
    for (const fs::path& file : stale) {
        std::printf("not made from the dumps: %s\n", file.c_str());
        ++differences;
    }
    std::printf(differences == 0 ? "the entries in %s are those the dumps make\n"
                                 : "the entries in %s are not those the dumps make\n",
                folder.c_str());
    return differences == 0 ? 0 : 1;
}

int write(const fs::path& folder, const std::vector<entries::SourceFile>& files) {
    std::set<fs::path> stale = presentFiles(folder);
    // Each file gets its parent folder made first; the first failure returns 1 at once, so later
    // files are not written and no stale file is removed.
    for (const auto& file : files) {
        stale.erase(file.relative);
        const fs::path target = folder / file.relative;
        if (Status made = files::createFolder(target.parent_path(), true); !made) {
            std::fprintf(stderr, "quorvane-catalogue-entries: %s\n", made.error().c_str());
            return 1;
        }
        if (Status written = files::writeBytesAtomically(target, file.bytes); !written) {
            std::fprintf(stderr, "quorvane-catalogue-entries: %s\n", written.error().c_str());
            return 1;
        }
    }
    // Stale entries are deleted only after every made file has been written.
    for (const fs::path& file : stale) {
        if (Status removed = files::removeItem(folder / file); !removed) {
            std::fprintf(stderr, "quorvane-catalogue-entries: %s\n", removed.error().c_str());
            return 1;
        }
        std::printf("removed %s: not made from the dumps\n", file.c_str());
    }
    std::printf("wrote %zu entries into %s\n", files.size(), folder.c_str());
    return 0;
}

// Each board left out in turn and checked against the entry made from the others: per layout,
// the checks passed and the boards' wired analog pins routed.
int printHoldout(const entries::DumpCorpus& corpus) {
    // Per layout: checks passed, checks made, wired pins routed and wired pins, in the order
    // unpacked below.
    std::map<int, std::array<std::size_t, 4>> totals;
    for (const auto& entry : entries::holdoutChecks(corpus)) {
        for (const auto& check : entry.checks) {
            auto& [passed, checks, routed, wired] = totals[check.fit.layout];
            passed += check.fit.fits() ? 1 : 0;
            ++checks;
            routed += check.fit.routedPins.size();
            wired += check.fit.wiredPins.size();
            // Only the first report line of a failing check is printed here, where printEntry
            // prints them all.
            if (!check.fit.fits()) {
                std::printf("%s, layout %lld, without %s: %s\n", entry.name.c_str(),
                            static_cast<long long>(check.fit.layout), check.dump.c_str(),
                            codec::reportLines(check.fit.report).front().c_str());
            }
        }
    }
    for (const auto& [layout, counts] : totals) {
        std::printf(
            "layout %d on boards left out: passes %zu of %zu checks, routes %zu of %zu "
            "wired analog pins\n",
            layout, counts[0], counts[1], counts[2], counts[3]);
    }
    // Failing holdout checks are printed but do not change the exit status.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Makes the patch catalogue's source entries from real codec dumps, checks each "
        "layout against every dump of its codec model, and writes them."};
    app.name("quorvane-catalogue-entries");
    std::string dumps;
    std::string output;
    bool check = false;
    app.add_option("DUMPS", dumps, "Folder of codec dumps, searched with its subfolders")
        ->required()
        ->check(CLI::ExistingDirectory);
    app.add_option("-o,--output", output,
                   "The catalogue's source folder (Desktops/, Laptops/); needed unless --holdout");
    app.add_flag("--check", check,
                 "Write nothing: compare the folder's entries with those the dumps make");
    bool holdout = false;
    app.add_flag("--holdout", holdout,
                 "Write nothing: check each board against the entry made from the other boards "
                 "of its model, as a board the dumps lack would fare");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit returns 0 for a help request and nonzero for a real parse error, which becomes
        // exit status 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // --holdout ignores --output and --check, so only the other modes need a folder.
    if (output.empty() && !holdout) {
        std::fprintf(stderr, "quorvane-catalogue-entries: -o FOLDER is needed\n");
        return 2;
    }
    Result<entries::DumpCorpus> corpus = entries::readDumpCorpus(dumps);
    if (!corpus) {
        std::fprintf(stderr, "quorvane-catalogue-entries: %s\n", corpus.error().c_str());
        return 1;
    }
    if (holdout) {
        return printHoldout(*corpus);
    }
    const entries::MadeCatalogue catalogue = entries::makeCatalogue(*corpus);
    for (const auto& entry : catalogue.entries) {
        printEntry(entry);
    }
    for (const auto& model : catalogue.withoutDumps) {
        std::printf("%s (%08x): no dump, no entry\n", model.name.c_str(), model.codecId);
    }
    for (const std::string& failure : catalogue.failures) {
        std::fprintf(stderr, "quorvane-catalogue-entries: %s\n", failure.c_str());
    }
    // One failed layout check, or one entry that could not be made, blocks writing, and with
    // --check blocks the comparison too.
    if (!catalogue.failures.empty() || catalogue.failedChecks() > 0) {
        std::fprintf(stderr,
                     "quorvane-catalogue-entries: %zu layout checks failed: nothing written\n",
                     catalogue.failedChecks());
        return 1;
    }
    Result<std::vector<entries::SourceFile>> files = entries::sourceFiles(catalogue);
    if (!files) {
        std::fprintf(stderr, "quorvane-catalogue-entries: %s\n", files.error().c_str());
        return 1;
    }
    return check ? compare(output, *files) : write(output, *files);
}
