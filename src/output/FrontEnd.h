#pragma once

// Who reads what a run says: the window, where files are dropped and codecs chosen in menus, or
// a terminal, where options do both.
namespace qv::output {

enum class FrontEnd { Window, Terminal };

}  // namespace qv::output
