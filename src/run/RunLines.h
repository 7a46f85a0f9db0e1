#pragma once

#include <string>

#include "run/PatchRequest.h"

// The lines of a run that depend on who reads them and on the boot loaders it writes files for:
// the window keeps its own words; a terminal is told the options, and lines about boot loaders
// name only those the run wrote files for.
namespace qv::run {

// The note on the catalogue's layouts that follows the dummy kext in a standard run: what each
// layout of the run's entry has, then the ways to activate the patched driver that the run
// wrote files for.
std::string layoutNote(const PatchRequest& request);

// The white line a completed run says before its summary: what the next run starts from; none
// in a terminal whose user named the driver bundle.
std::string driverBundleResetLine(const PatchRequest& request);

// The window's words or the terminal's, as the request's front end is. The window says which
// folder an item is for as it is made (it gets there when the run completes) and where to drop
// a file; a terminal is told the options, and where everything went by the summary once it is
// there.
std::string frontEndText(const PatchRequest& request, const std::string& windowLine,
                         const std::string& terminalLine);

}  // namespace qv::run
