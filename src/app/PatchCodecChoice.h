#pragma once

#include "catalogue/SupportedCodecTable.h"

class AppDelegate;

namespace qv::selection {

// Takes the patch codec of a chosen row: when the row offers a choice, the multiple-codec menu
// is refilled with it and its sheet opened (answers true, the sheet sets patch_id); otherwise
// patch_id becomes the one patch codec's ID, or nothing (answers false).
bool choosePatchCodec(AppDelegate& app, const SupportedCodec* codec);

}  // namespace qv::selection
