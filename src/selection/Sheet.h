#pragma once

#include "platform/Controls.h"
#include "platform/Dispatch.h"

// The sheet pattern: a secondary window is begun and ended over the main window by blocks on
// the main queue, so the calls may come from any thread and sheets change in submission order.
namespace qv::selection {

void beginSheet(dispatch::MainQueue& mainQueue, Window& sheet);
void endSheet(dispatch::MainQueue& mainQueue, Window& sheet);

}  // namespace qv::selection
