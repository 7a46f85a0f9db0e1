/*
 * Splits the boards of one catalogue model into several entries when their codecs expose different
 * pin complexes. Boards are grouped by their exact set of pin complex node IDs; each group's role
 * pins are worked out on the silicon its own boards share, and groups that give every role the
 * same pins are merged. The split stands only when at least two variants remain and some group's
 * role pin is missing from the silicon of all the boards together. Otherwise one variant holds
 * every board under the model's name.
 */
#include "entries/ModelVariants.h"

#include <algorithm>
#include <map>
#include <set>

#include "entries/LayoutConventions.h"
#include "entries/ModelSilicon.h"

namespace qv::entries {

namespace {

using Pins = std::map<LayoutRole, codec::NodeId>;

// The pointers point into the boards, so the boards must outlive the returned vector.
std::vector<const codec::Codec*> codecsOf(const std::vector<const Board*>& boards) {
    std::vector<const codec::Codec*> codecs;
    for (const Board* board : boards) {
        codecs.push_back(&board->codec);
    }
    return codecs;
}

// A std::set keeps the IDs sorted, so two boards with the same pins compare equal in modelVariants
// however their nodes are ordered.
std::set<codec::NodeId> pinComplexes(const codec::Codec& codec) {
    std::set<codec::NodeId> pins;
    for (const codec::Node& node : codec.nodes) {
        if (node.kind == codec::NodeKind::PinComplex) {
            pins.insert(node.nid);
        }
    }
    return pins;
}

// The pins the boards give each role, on what they share; nothing when they share nothing.
std::optional<Pins> rolePins(const CatalogueModel& model, const std::vector<const Board*>& boards) {
    const std::vector<const codec::Codec*> codecs = codecsOf(boards);
    const Result<codec::Codec> silicon = modelSilicon(codecs, model.name);
    // A group whose codecs do not share one codec ID has no silicon and so no role pins.
    if (!silicon) {
        return std::nullopt;
    }
    return referencePins(*silicon, sectionBoards(codecs, model.section),
                         sectionRoles(model.section));
}

// The names the boards' codecs give themselves, without the vendor word the model's name starts
// with, in board order; the kernel's stand-ins for a name it does not know are left out.
std::vector<std::string> codecNames(const CatalogueModel& model,
                                    const std::vector<const Board*>& boards) {
    // The vendor word is the model name up to and including its first space: "Maker M1" gives
    // "Maker ". With no space, find gives npos, npos + 1 wraps to 0, and the vendor is empty, so
    // nothing is stripped.
    const std::string vendor = model.name.substr(0, model.name.find(' ') + 1);
    std::vector<std::string> names;
    for (const Board* board : boards) {
        std::string name = board->codec.name;
        if (name.starts_with(vendor)) {
            name.erase(0, vendor.size());
        }
        if (name.empty() || name.find("ID ") != std::string::npos || name == "Not Set" ||
            std::ranges::find(names, name) != names.end()) {
            continue;
        }
        names.push_back(name);
    }
    return names;
}

// The variant whose boards' codecs call themselves by the model's name keeps that name (the
// first such, where several do); the others are named by what their codecs call themselves.
std::string variantName(const CatalogueModel& model, const std::vector<const Board*>& boards,
                        bool modelNameTaken, std::size_t index) {
    const std::string vendor = model.name.substr(0, model.name.find(' ') + 1);
    const std::vector<std::string> names = codecNames(model, boards);
    // The model name without its vendor word ("M1" for "Maker M1") is looked for among the codec
    // names; modelNameTaken turns true once an earlier variant holds the bare model name.
    if (!modelNameTaken &&
        std::ranges::find(names, model.name.substr(vendor.size())) != names.end()) {
        return model.name;
    }
    std::string name;
    for (const std::string& codec : names) {
        // Joins the names after the vendor word: "A" and "B" give "Maker A, B".
        name += (name.empty() ? vendor : ", ") + codec;
    }
    // A variant with no usable codec name, or whose joined name would repeat a model name already
    // taken, is numbered by its position: index 1 gives "(variant 2)".
    return name.empty() || name == model.name
               ? model.name + " (variant " + std::to_string(index + 1) + ")"
               : name;
}

}  // namespace

std::vector<ModelVariant> modelVariants(const CatalogueModel& model,
                                        const std::vector<const Board*>& boards) {
    const ModelVariant whole{model.name, boards};
    std::vector<std::vector<const Board*>> groups;
    std::vector<std::set<codec::NodeId>> groupPins;
    // groups and groupPins run in parallel, in the order of each group's first board.
    for (const Board* board : boards) {
        const std::set<codec::NodeId> pins = pinComplexes(board->codec);
        const auto found = std::ranges::find(groupPins, pins);
        if (found == groupPins.end()) {
            groupPins.push_back(pins);
            groups.push_back({board});
        } else {
            groups[static_cast<std::size_t>(found - groupPins.begin())].push_back(board);
        }
    }
    const Result<codec::Codec> shared = modelSilicon(codecsOf(boards), model.name);
    // A single group has no pin difference to split on; silicon that fails (codec IDs differ) also
    // keeps one entry.
    if (groups.size() < 2 || !shared) {
        return {whole};
    }
    // Groups whose pins for the roles are the same make one variant.
    std::vector<std::pair<Pins, std::vector<const Board*>>> variants;
    bool lost = false;
    for (const std::vector<const Board*>& group : groups) {
        const std::optional<Pins> pins = rolePins(model, group);
        if (!pins) {
            return {whole};
        }
        for (const auto& [role, nid] : *pins) {
            // lost turns true when a role pin of this group is absent from the silicon every board
            // shares, so an entry built for all boards could not reach it.
            lost = lost || codec::findNode(*shared, nid) == nullptr;
        }
        const auto same = std::ranges::find_if(
            variants, [&](const auto& variant) { return variant.first == *pins; });
        if (same == variants.end()) {
            variants.emplace_back(*pins, group);
        } else {
            same->second.insert(same->second.end(), group.begin(), group.end());
        }
    }
    if (!lost || variants.size() < 2) {
        return {whole};
    }
    std::vector<ModelVariant> split;
    for (auto& [pins, variantBoards] : variants) {
        // Merging groups appends boards out of order; sorting by position in the input puts each
        // variant's boards back in the caller's order.
        std::ranges::sort(variantBoards, {}, [&](const Board* board) {
            return std::ranges::find(boards, board) - boards.begin();
        });
        const bool modelNameTaken = std::ranges::any_of(
            split, [&](const ModelVariant& variant) { return variant.name == model.name; });
        std::string name = variantName(model, variantBoards, modelNameTaken, split.size());
        // Two variants can still come out with the same joined name; the later one takes a number
        // from its position.
        if (std::ranges::any_of(split, [&](const ModelVariant& v) { return v.name == name; })) {
            name += " (variant " + std::to_string(split.size() + 1) + ")";
        }
        split.push_back({std::move(name), variantBoards});
    }
    return split;
}

}  // namespace qv::entries
