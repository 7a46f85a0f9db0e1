/*
 * Wraps zlib's stream API in one inflate helper and one deflate helper. The public functions only
 * choose windowBits and an output bound: 15 for a zlib header, +16 to write a gzip header, +32 to
 * detect either when reading. Inputs beyond what zlib's uInt counters hold are refused up front.
 * The output buffer grows while the stream runs and is then cut to the bytes produced.
 */
#include "patch/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qv::compression {

namespace {

constexpr int kZlibWindowBits = 15;
constexpr int kGzipWrapperWindowBits = 15 + 16;
constexpr int kDetectHeaderWindowBits = 15 + 32;
constexpr std::size_t kDeflateStep = 0x4000;
constexpr std::size_t kMaxStreamLength = std::numeric_limits<uInt>::max();

// avail_out is a uInt, so room in a larger buffer is offered in uInt-sized pieces.
uInt roomAfter(const plist::Data& buffer, std::size_t used) {
    return static_cast<uInt>(std::min(buffer.size() - used, kMaxStreamLength));
}

// Inflates the whole input. The output starts at 1.5 times the input and grows by half the
// input whenever it is full; any status other than progress or the stream's end is a failure,
// and so is output beyond maxOutput bytes.
std::optional<plist::Data> inflateAll(const plist::Data& input, int windowBits,
                                      std::size_t maxOutput = SIZE_MAX) {
    if (input.empty()) {
        return input;
    }
    // avail_in is set only once below, so the whole input must fit in a uInt.
    if (input.size() > kMaxStreamLength) {
        return std::nullopt;
    }
    const std::size_t half = input.size() / 2;
    plist::Data output(input.size() + half);

    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    if (inflateInit2(&stream, windowBits) != Z_OK) {
        return std::nullopt;
    }
    bool finished = false;
    for (;;) {
        if (stream.total_out >= output.size()) {
            // The bound is checked only when the buffer is full. With a 100-byte input and a
            // maxOutput of 200, the buffer goes 150, 200, 250, then stops, and the stream counts
            // as unfinished.
            if (output.size() > maxOutput) {
                break;
            }
            output.resize(output.size() + half);
        }
        // Recomputed on every turn because resize may move the buffer.
        stream.next_out = output.data() + stream.total_out;
        stream.avail_out = roomAfter(output, stream.total_out);
        const int status = inflate(&stream, Z_SYNC_FLUSH);
        if (status == Z_STREAM_END) {
            finished = true;
            break;
        }
        // Z_BUF_ERROR, which zlib returns when no progress is possible, also ends the loop as a
        // failure.
        if (status != Z_OK) {
            break;
        }
    }
    const std::size_t produced = stream.total_out;
    // inflateEnd runs on every path once the stream is initialised; output that ended past
    // maxOutput, for example 230 bytes against a bound of 200, is refused.
    if (inflateEnd(&stream) != Z_OK || !finished || produced > maxOutput) {
        return std::nullopt;
    }
    output.resize(produced);
    return output;
}

// Deflates the whole input in one Z_FINISH sequence, the output growing in 16 KiB steps.
std::optional<plist::Data> deflateAll(const plist::Data& input, bool gzipWrapper) {
    if (input.empty()) {
        return input;
    }
    if (input.size() > kMaxStreamLength) {
        return std::nullopt;
    }
    z_stream stream{};
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    // windowBits 31 with memory level 8, zlib's default, gives a gzip wrapper; deflateInit gives a
    // zlib header.
    const int initStatus = gzipWrapper ? deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED,
                                                      kGzipWrapperWindowBits, 8, Z_DEFAULT_STRATEGY)
                                       : deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    if (initStatus != Z_OK) {
        return std::nullopt;
    }
    plist::Data output(kDeflateStep);
    int status = Z_OK;
    do {
        if (stream.total_out >= output.size()) {
            output.resize(output.size() + kDeflateStep);
        }
        stream.next_out = output.data() + stream.total_out;
        stream.avail_out = roomAfter(output, stream.total_out);
        status = deflate(&stream, Z_FINISH);
    } while (stream.avail_out == 0);
    const std::size_t produced = stream.total_out;
    deflateEnd(&stream);
    // A stream that did not reach its end would be a truncated result, never a success.
    if (status != Z_STREAM_END) {
        return std::nullopt;
    }
    output.resize(produced);
    return output;
}

}  // namespace

std::optional<plist::Data> zlibInflate(const plist::Data& input) {
    return inflateAll(input, kZlibWindowBits);
}

std::optional<plist::Data> zlibInflateAtMost(const plist::Data& input, std::size_t maxOutput) {
    return inflateAll(input, kZlibWindowBits, maxOutput);
}

std::optional<plist::Data> zlibDeflate(const plist::Data& input) {
    return deflateAll(input, false);
}

std::optional<plist::Data> gzipInflate(const plist::Data& input) {
    return inflateAll(input, kDetectHeaderWindowBits);
}

std::optional<plist::Data> gzipDeflate(const plist::Data& input) {
    return deflateAll(input, true);
}

}  // namespace qv::compression
