/*
 * Picks out the run's console lines of one colour, in order; warnings and errors are the yellow
 * and red picks.
 */
#include "run/RunReport.h"

#include <algorithm>

namespace qv::run {

std::vector<ConsoleLine> RunReport::linesOf(Color color) const {
    std::vector<ConsoleLine> chosen;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(chosen),
                 [color](const ConsoleLine& line) { return line.color == color; });
    return chosen;
}

}  // namespace qv::run
