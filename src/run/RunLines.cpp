#include "run/RunLines.h"

#include "run/PatchRun.h"

namespace qv::run {

namespace {

const char* const kLayoutsNote =
    "\nOstrel use layout-id 3 for laptop's codecs,\nInstead for Desktop's codecs:\n"
    "layout-id 5 for 3 ports supported (Pink, Green, Blue).\n"
    "layout-id 7 for 5/6 ports supported (Grey, Black, Orange, Pink, Green, Blue).\n"
    "layout-id 9 for 5/6 ports supported (Grey, Black, Orange, Pink, Green, Blue, CodecAddress: "
    "2).\n\n";

const char* const kWindowActivation =
    "Use that to activate  AppleHDA.kext using DSDT.aml, DUVIdovezi.kext, Clover patches or "
    "Enoch embedded DUVIdovezi!";

bool forTerminal(const PatchRequest& request) {
    return request.frontEnd == output::FrontEnd::Terminal;
}

// The ways the run's files activate the patched driver.
std::string activation(const PatchRequest& request) {
    if (!forTerminal(request) && writesClover(request.bootLoaders)) {
        return kWindowActivation;
    }
    std::string ways = "Use that to activate AppleHDA.kext using DSDT.aml, DUVIdovezi.kext";
    if (writesClover(request.bootLoaders)) {
        ways += ", Clover patches";
    }
    if (writesOpenCore(request.bootLoaders)) {
        ways += ", OpenCore's config.plist";
    }
    const auto last = ways.rfind(", ");
    return ways.replace(last, 2, " or ") + "!";
}

}  // namespace

std::string layoutNote(const PatchRequest& request) {
    return kLayoutsNote + activation(request);
}

std::string driverBundleResetLine(const PatchRequest& request) {
    if (forTerminal(request)) {
        return "\nFor further sessions, give --kext with your vanilla AppleHDA.kext to patch for "
               "a specific version!";
    }
    return request.driverBundleKept ? driverBundleKeptMessage(request.driverBundle.string())
                                    : kDriverBundleResetMessage;
}

std::string frontEndText(const PatchRequest& request, const std::string& windowLine,
                         const std::string& terminalLine) {
    return forTerminal(request) ? terminalLine : windowLine;
}

}  // namespace qv::run
