#pragma once

// The project's pages the window's links open.
namespace qv::selection {

// Where the program is downloaded.
inline constexpr const char* kDownloadPage = "https://codeberg.org/Ostrel/Quorvane";
// Where users ask for patches for new codecs.
inline constexpr const char* kPatchRequestPage = "https://codeberg.org/Ostrel/OstrelUpdates/issues";

}  // namespace qv::selection
