#pragma once

#include "platform/Result.h"
#include "plist/Value.h"

// Reads XML property lists strictly: the bytes must be well-formed XML 1.0 in UTF-8 and every
// value must be of its type, as the platform's own reader and any XML parser take them.
namespace qv::plist {

// The value of an XML property list, or why the text is not one, as "line N (key path): what is
// wrong". Refused: text that is not UTF-8 or holds a character XML cannot hold; a damaged XML
// declaration or one naming another encoding than UTF-8; a document type with an internal
// subset; a tag, attribute, comment, processing instruction, CDATA section or reference that is
// not well-formed; an element that is not closed or closed by another; an element a property
// list does not have; text between values; a key without a value; a <plist> that holds no value
// or more than one (a bare value as the root, as the driver's resource files have it, reads);
// an integer, real number, date or data whose text is not one (<integer>12abc</integer>);
// anything after the root element but comments, processing instructions and white space;
// nesting deeper than kMaxNesting. A line break in text is read as a line feed, as XML reads it
// ("&#13;" is a carriage return).
Result<Value> readXml(const Data& bytes);

}  // namespace qv::plist
