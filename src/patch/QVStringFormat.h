#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plist/Value.h"

// Cleaning of typed text and conversions between bytes and hexadecimal text. A missing
// argument (nullopt) and the text "(null)" count as empty.
class QVStringFormat {
  public:
    QVStringFormat() = delete;

    static std::string acceptOnlyIntegers(const std::optional<std::string>& s);
    static std::string formatStringAsHex(const std::optional<std::string>& s);
    static std::string formatStringAsCodecId(const std::optional<std::string>& s);
    // The object is a byte buffer or not (nullptr, or a value that holds no data): the latter
    // gives the empty string. Encoding 4 decodes UTF-8; any other gives lower-case hex text.
    static std::string stringFromData(const qv::plist::Value* object, int encoding);
    static std::string stringFromData(const qv::plist::Data& bytes, int encoding);
    static qv::plist::Data HexStringToData(const std::string& s);
};

// Shows numbers as upper-case hexadecimal with at least four digits.
class hexFormatter {
  public:
    static bool allowsReverseTransformation() { return false; }
    static std::string transformedValue(const qv::plist::Value* value);
};
