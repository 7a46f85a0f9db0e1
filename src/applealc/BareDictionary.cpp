/*
 * Serializes the dictionary to XML, then keeps only the text from the first "<dict" up to the last
 * "</plist>", dropping the declaration and the plist element.
 */
#include "applealc/BareDictionary.h"

#include <string>

#include "plist/Codec.h"

namespace qv::applealc {

Result<plist::Data> bareDictionary(const plist::Dictionary& dictionary) {
    Result<plist::Data> xml = plist::serialize(dictionary);
    if (!xml) {
        return xml;
    }
    const std::string text(xml->begin(), xml->end());
    const std::size_t start = text.find("<dict");
    const std::size_t end = text.rfind("</plist>");
    if (start == std::string::npos || end == std::string::npos || end < start) {
        return Error{"the dictionary has no XML text"};
    }
    // The cut keeps any whitespace between the closing </dict> and </plist>.
    std::string bare = text.substr(start, end - start);
    return plist::Data(bare.begin(), bare.end());
}

}  // namespace qv::applealc
