#pragma once

#include <cstddef>
#include <optional>

#include "plist/Value.h"

// Whole-buffer zlib (RFC 1950) and gzip (RFC 1952) compression of byte buffers in memory.
// Nothing is logged; nullopt is a failure. An empty input comes back as it is (empty).
namespace qv::compression {

// The most a stream from outside (the catalogue's payload, a driver's compressed resource) may
// inflate to: far beyond any real one, and refused past it.
inline constexpr std::size_t kMaxInflatedBytes = 256u << 20;

std::optional<plist::Data> zlibInflate(const plist::Data& input);
// zlibInflate that fails once the output would pass maxOutput bytes: for input from outside,
// where a small stream could otherwise expand without bound.
std::optional<plist::Data> zlibInflateAtMost(const plist::Data& input, std::size_t maxOutput);
std::optional<plist::Data> zlibDeflate(const plist::Data& input);
// Accepts zlib or gzip input (header type detected).
std::optional<plist::Data> gzipInflate(const plist::Data& input);
std::optional<plist::Data> gzipDeflate(const plist::Data& input);

}  // namespace qv::compression
