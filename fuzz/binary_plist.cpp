#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PlistRoundTrip.h"
#include "Require.h"
#include "plist/Codec.h"

// Binary property lists ("bplist00"): what reads is written and read again as binary to the
// same value, and as XML too where XML holds it (no NUL, no keyed-archive reference, no
// fraction of a second).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    constexpr std::string_view kMagic = "bplist00";
    if (size < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), data)) {
        return 0;
    }
    const auto value = plist::parse(plist::Data(data, data + size));
    if (!value) {
        fuzz::require(!value.error().empty(), "a refusal says why");
        return 0;
    }
    fuzz::requireRoundTrip(*value, plist::Format::Binary, true);
    if (fuzz::fitsXml(*value)) {
        fuzz::requireRoundTrip(*value, plist::Format::Xml, false);
    }
    return 0;
}
