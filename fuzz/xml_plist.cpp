#include <cstddef>
#include <cstdint>

#include "PlistRoundTrip.h"
#include "Require.h"
#include "plist/XmlReader.h"

// XML property lists, as a user's driver bundle, configuration or resource file holds them:
// what reads is written and read again, as XML and as binary, to the same value; what is
// refused says why.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const auto value = plist::readXml(plist::Data(data, data + size));
    if (!value) {
        fuzz::require(!value.error().empty(), "a refusal says why");
        return 0;
    }
    fuzz::requireRoundTrip(*value, plist::Format::Xml, true);
    fuzz::requireRoundTrip(*value, plist::Format::Binary, true);
    return 0;
}
