/*
 * Queues a window's begin or end on the main queue; the window is captured by reference, so it
 * must outlive the block.
 */
#include "selection/Sheet.h"

namespace qv::selection {

void beginSheet(dispatch::MainQueue& mainQueue, Window& sheet) {
    mainQueue.async([&sheet] { sheet.beginSheet(); });
}

void endSheet(dispatch::MainQueue& mainQueue, Window& sheet) {
    mainQueue.async([&sheet] { sheet.endSheet(); });
}

}  // namespace qv::selection
