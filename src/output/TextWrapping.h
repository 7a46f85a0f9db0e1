#pragma once

#include <cstddef>
#include <string>

// Text wrapped for reading in a plain-text file.
namespace qv::output {

// text as lines of at most width characters (a longer word stands alone), each ending in a line
// feed, the first starting with first and the others with rest.
std::string wrapped(const std::string& text, std::size_t width, const std::string& first,
                    const std::string& rest);

}  // namespace qv::output
