#pragma once

// The application's dark look: the Fusion style with a dark palette, and dark menus, menu bar
// and text fields with white text.
namespace qv::gui {

void applyDarkStyle();

}  // namespace qv::gui
