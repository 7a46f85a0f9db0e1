/*
 * Steps that put the codec's resources into the run's working area, chosen by the kind of
 * resources the request holds. A catalogue entry is patched, a codec dump is built into resources,
 * or the user's files are copied. Each step hands the working area, the expected count and the
 * console to a patch, build or output routine. writeCodecDumpResources fills customUserFiles,
 * which the copy steps read, so it must run before them.
 */
#include "codec/ResourceFolder.h"
#include "output/DummyKext.h"
#include "output/UserFiles.h"
#include "patch/ResourcePatcher.h"
#include "run/RunContext.h"

namespace qv::run {

namespace {

using patch::CatalogueSection;

const CatalogueCodec* catalogueCodecOf(const RunContext& run) {
    return std::get_if<CatalogueCodec>(&run.request.resources);
}

CatalogueSection sectionOf(const RunContext& run) {
    const CatalogueCodec* codec = catalogueCodecOf(run);
    // A run that is not from the catalogue, or whose codec is not marked laptop, uses the Desktops
    // section.
    return codec && codec->laptop ? CatalogueSection::Laptops : CatalogueSection::Desktops;
}

const plist::Dictionary* entryOf(const RunContext& run) {
    const CatalogueCodec* codec = catalogueCodecOf(run);
    // Null when the run is not from the catalogue or its entry is empty; the patch routines are
    // handed that null as it is.
    return codec && codec->entry ? &*codec->entry : nullptr;
}

patch::ResourceLocations resourceLocations(const RunContext& run) {
    return {run.area.workingCopy(), run.area.root};
}

}  // namespace

bool patchLayoutXML(RunContext& run) {
    // Layouts are patched only from a catalogue entry, so for any other resources this step fails.
    if (!catalogueCodecOf(run)) {
        return false;
    }
    return patch::patchLayoutFiles(resourceLocations(run), entryOf(run), sectionOf(run),
                                   run.expected, run.console);
}

bool patchPlatformXML(RunContext& run) {
    return patch::patchPlatformFile(resourceLocations(run), entryOf(run), run.expected,
                                    run.console);
}

bool patchAppleHDAHardwareConfigDriverInfo(RunContext& run) {
    return patch::patchHardwareConfig(run.area.workingCopy(), entryOf(run), run.console);
}

Status writeCodecDumpResources(RunContext& run) {
    // std::get throws unless the request holds codec-dump resources, so only such runs may take
    // this step.
    const auto& dump = std::get<CodecDumpResources>(run.request.resources);
    // With no layout chosen, the resources are built for layout 0.
    const std::int64_t layout = run._layoutChoosen.value_or(0);
    const auto resources = codec::buildResources(*dump.codec, layout);
    auto written = codec::writeResourceFolder(resources, run.area.codecDumpResources(),
                                              run.area.workingCopy());
    if (!written) {
        return Error{"Problem building the resources of the codec dump: " + written.error()};
    }
    run.customUserFiles.clear();
    for (const auto& file : *written) {
        run.customUserFiles.push_back(file.string());
    }
    run.appendText("Resources of the codec dump built for layout " + std::to_string(layout) + "!");
    return success();
}

bool copyLayoutXMLandCompressIfNeeded(RunContext& run) {
    return output::copyUserLayouts(run.customUserFiles, run.area, run.expected, run.console);
}

bool copyPlatformXMLandCompressIfNeeded(RunContext& run) {
    return output::copyUserPlatform(run.customUserFiles, run.area, run.expected, run.console);
}

bool copyAHHCDInfo(RunContext& run) {
    return output::copyUserHardwareConfig(run.customUserFiles, run.area, run.console);
}

bool createDummyHDA(RunContext& run) {
    return output::createDummyFromWorkingCopy(run.area, !run.request.isLaptopRun(), run.expected);
}

bool createDummyHDAUser(RunContext& run) {
    return output::writeDummyDescriptionAndLink(run.area);
}

}  // namespace qv::run
