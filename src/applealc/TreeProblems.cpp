/*
 * Sorts the problems gathered while reading the tree into those that concern one codec and those
 * that do not, then words them for output. problemsFor takes a problem as the codec's when it
 * belongs to the tree's own files, to a folder whose codec id matches, or to a folder named after
 * the codec's model. A problem that names a codec must name this one. fitProblemLines calls
 * problemsFor and elsewhereLine to build the coloured lines shown before a fit, and it marks the
 * fit as refused when any of the codec's problems is damage.
 */
#include "applealc/TreeProblems.h"

#include <algorithm>
#include <cctype>

#include "codec/CodecName.h"
#include "platform/TextCase.h"

namespace qv::applealc {

namespace {

// "ALC892" and "ALC892_1" are named after ALC892; "ALC8920" is not.
bool namedAfter(const std::string& folder, const std::string& model) {
    // An empty model would be found at every position, so it names nothing.
    if (model.empty()) {
        return false;
    }
    const std::string name = lowerCase(folder);
    const std::string wanted = lowerCase(model);
    // The comparison ignores case. For "ALC892_1" and "alc892", the match at 0 ends at 6, and '_'
    // is not alphanumeric, so the result is true. For "ALC8920", the character at 6 is '0', so
    // that match is rejected and the search resumes from at+1 for a later occurrence.
    for (std::size_t at = name.find(wanted); at != std::string::npos;
         at = name.find(wanted, at + 1)) {
        const std::size_t end = at + wanted.size();
        // Only the end of the match is checked, not its start. So "MyALC892" also counts as named
        // after ALC892.
        if (end == name.size() || !std::isalnum(static_cast<unsigned char>(name[end]))) {
            return true;
        }
    }
    return false;
}

}  // namespace

CodecProblems problemsFor(const Tree& tree, std::uint32_t codecId, const std::string& model) {
    std::vector<std::string> ownFolders;
    for (const CodecFolder& folder : tree.folders) {
        if (folder.codecId == codecId) {
            ownFolders.push_back(folder.name);
        }
    }
    CodecProblems problems;
    problems.codecId = codecId;
    for (const TreeProblem& problem : tree.problems) {
        // An empty folder means a problem of the tree's own files (Vendors.plist, PinConfigs, or
        // an entry of PinConfigs), which concerns every codec unless it names one.
        const bool own = problem.folder.empty() ||
                         std::ranges::find(ownFolders, problem.folder) != ownFolders.end() ||
                         namedAfter(problem.folder, model);
        // A problem that carries a codec id is one of the PinConfigs entries that could not be
        // read. It is the codec's only when the ids match, and never when codecId is 0, since no
        // codec is known then.
        const bool forCodec = !problem.codecId || (codecId != 0 && *problem.codecId == codecId);
        // Damage is reported only when it is the codec's. Damage elsewhere is merely counted
        // below, so a broken folder of another codec does not refuse this fit.
        if (problem.damaged && own && forCodec) {
            problems.damage.push_back(problem.text);
        } else if (own && forCodec) {
            problems.warnings.push_back(problem.text);
        } else {
            ++problems.elsewhere;
            // A problem with no folder ends up here only when it names another codec, which makes
            // it a PinConfigs entry; it is listed under that name.
            const std::string folder = problem.folder.empty() ? "PinConfigs" : problem.folder;
            // Each folder is listed once, in the order its first problem was recorded.
            if (std::ranges::find(problems.elsewhereFolders, folder) ==
                problems.elsewhereFolders.end()) {
                problems.elsewhereFolders.push_back(folder);
            }
        }
    }
    return problems;
}

std::string elsewhereLine(const CodecProblems& problems) {
    if (problems.elsewhere == 0) {
        return {};
    }
    std::string folders;
    // At most five folder names are shown. With seven folders, the first five are listed and then
    // ", …".
    for (std::size_t i = 0; i < problems.elsewhereFolders.size() && i < 5; ++i) {
        folders += (i == 0 ? "" : ", ") + problems.elsewhereFolders[i];
    }
    if (problems.elsewhereFolders.size() > 5) {
        folders += ", …";
    }
    const std::string count =
        std::to_string(problems.elsewhere) + " problem" + (problems.elsewhere == 1 ? "" : "s");
    // With codecId 0, every folder's problems land here, so the wording points to a later fit
    // rather than claiming they do not matter.
    if (problems.codecId == 0) {
        return count + " in codec folders (" + folders +
               ") passed over: each is named when a codec of its folder is fitted";
    }
    return count + " of the tree elsewhere (" + folders +
           ") passed over: they do not touch this codec's layouts";
}

FitProblemLines fitProblemLines(const Tree& tree, const codec::Codec& codec,
                                const std::string& retry) {
    // The codec's vendorId is the id that folder codec ids and PinConfigs CodecIDs are matched
    // against, and its model name decides which folders are named after it.
    const CodecProblems problems = problemsFor(tree, codec.vendorId, codec::codecModel(codec));
    FitProblemLines said;
    for (const std::string& warning : problems.warnings) {
        said.lines.push_back({"warning: " + warning + " (passed over)", Color::Yellow});
    }
    if (std::string elsewhere = elsewhereLine(problems); !elsewhere.empty()) {
        said.lines.push_back({std::move(elsewhere), Color::Yellow});
    }
    // Damage lines come after the warnings and the elsewhere line, so that the closing advice
    // follows directly after the files it refers to.
    for (const std::string& damage : problems.damage) {
        said.lines.push_back({"error: " + damage, Color::Red});
    }
    said.damaged = !problems.damage.empty();
    if (said.damaged) {
        said.lines.push_back({"AppleALC's tree at " + tree.resources.string() +
                                  " is damaged where codec " + codec::hex32(codec.vendorId) +
                                  " needs it: mend or fetch again the files above" + retry,
                              Color::Red});
    }
    return said;
}

}  // namespace qv::applealc
