/*
 * Sets the layout in each enabled layout-id or alc-layout-id item of Clover's Devices → Arbitrary,
 * walking every device's CustomProperties list. A Mend is recorded for each Value that changes.
 * Missing or wrongly typed levels are skipped, not refused.
 */
#include "opencore/CloverArbitrary.h"

#include <string>

#include "opencore/LayoutIdData.h"
#include "opencore/ValueText.h"

namespace qv::opencore {

namespace {

bool isLayoutKey(const std::string& key) {
    return key == "layout-id" || key == "alc-layout-id";
}

bool isDisabled(const plist::Dictionary& item) {
    const plist::Value* disabled = item.find("Disabled");
    return disabled && disabled->boolean() && *disabled->boolean();
}

plist::Value layoutValue(const plist::Value* old, std::int64_t layout) {
    // The old Value's form is kept: an integer stays an integer, and anything else, or no value at
    // all, becomes layout-id data.
    if (old && old->integer()) {
        return plist::Value(layout);
    }
    return layoutIdData(layout);
}

}  // namespace

std::vector<Mend> setArbitraryLayoutIds(plist::Dictionary& devices, std::int64_t layout) {
    std::vector<Mend> changes;
    plist::Array* arbitrary = devices.array("Arbitrary");
    for (std::size_t i = 0; arbitrary && i < arbitrary->size(); ++i) {
        plist::Dictionary* device = (*arbitrary)[i].dict();
        plist::Array* properties = device ? device->array("CustomProperties") : nullptr;
        const std::string* address = device ? device->string("PciAddr") : nullptr;
        const std::string deviceKey = "Devices → Arbitrary[" + std::to_string(i) + "]" +
                                      (address ? " (" + *address + ")" : std::string());
        for (std::size_t j = 0; properties && j < properties->size(); ++j) {
            plist::Dictionary* item = (*properties)[j].dict();
            const std::string* key = item ? item->string("Key") : nullptr;
            // Items without a Key string, with another key, or with Disabled true are left alone.
            if (!key || !isLayoutKey(*key) || isDisabled(*item)) {
                continue;
            }
            const plist::Value* old = item->find("Value");
            const plist::Value value = layoutValue(old, layout);
            // An equal value gives no change line, so running again over an updated configuration
            // reports nothing.
            if (old && *old == value) {
                continue;
            }
            changes.push_back({deviceKey + " → CustomProperties[" + std::to_string(j) + "] (" +
                                   *key + ") → Value",
                               old ? valueText(*old) : "(none)", valueText(value)});
            item->set("Value", value);
        }
    }
    return changes;
}

}  // namespace qv::opencore
