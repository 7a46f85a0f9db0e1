/*
 * Builds a catalogue entry for one model from the boards whose dumps back it. modelSilicon merges
 * the boards' codecs into one, reference pins are chosen for the model's section, and each of the
 * section's layout conventions yields a codec that is turned into resources. The entry gathers
 * each layout's dictionary under "Layout<n>", all layouts' path maps in one PathMaps array, and
 * one HDAConfigDefault entry per layout. The first layout that cannot have resources fails the
 * whole entry, with an error naming the model and the layout.
 */
#include "entries/CatalogueEntry.h"

#include "codec/ResourceBuilder.h"
#include "codec/ResourcePlists.h"
#include "entries/LayoutConventions.h"
#include "entries/ModelSilicon.h"

namespace qv::entries {

Result<MadeEntry> makeCatalogueEntry(const CatalogueModel& model, const std::string& name,
                                     const std::vector<const Board*>& boards) {
    std::vector<const codec::Codec*> codecs;
    plist::Array sources;
    for (const Board* board : boards) {
        codecs.push_back(&board->codec);
        // A dump is listed once only when boards sharing it are consecutive; the same dump
        // appearing again further on is listed again.
        if (sources.empty() || *sources.back().string() != board->dump) {
            sources.emplace_back(board->dump);
        }
    }
    Result<codec::Codec> silicon = modelSilicon(codecs, name);
    if (!silicon) {
        return Error{name + ": " + silicon.error()};
    }
    MadeEntry made;
    made.pins =
        referencePins(*silicon, sectionBoards(codecs, model.section), sectionRoles(model.section));
    made.entry.set("codecs_map", model.name);
    made.entry.set(kSourceDumpsKey, std::move(sources));
    plist::Array pathMaps;
    plist::Array configDefaults;
    for (const LayoutConvention& convention : sectionConventions(model.section)) {
        const codec::Codec board = layoutCodec(*silicon, made.pins, convention);
        if (const auto why = codec::whyNoResources(board)) {
            return Error{name + ", layout " + std::to_string(convention.layout) + ": " + *why};
        }
        codec::CodecResources resources = codec::buildResources(board, convention.layout);
        // The Codec text names the model and the layout, e.g. "X, layout 3" for name "X".
        resources.configDefault.codec = name + ", layout " + std::to_string(convention.layout);
        made.entry.set("Layout" + std::to_string(convention.layout),
                       codec::layoutPlist(resources.layout));
        // Path maps are moved out one by one, so all layouts' maps end up in one flat array in
        // convention order.
        for (plist::Value& pathMap : codec::pathMapsPlist(resources.platform)) {
            pathMaps.push_back(std::move(pathMap));
        }
        configDefaults.emplace_back(codec::configDefaultPlist(resources.configDefault));
    }
    made.entry.set("PathMaps", std::move(pathMaps));
    made.entry.set("HDAConfigDefault", std::move(configDefaults));
    return made;
}

}  // namespace qv::entries
