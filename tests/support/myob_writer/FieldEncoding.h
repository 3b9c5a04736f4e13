#pragma once
// How one record's field values become the bytes of its field data.

#include "MyobWriter.h"

namespace myobw {

// ISO 8859-1 bytes of a UTF-8 text; characters beyond U+00FF become "?".
std::string Utf8ToLatin1(const std::string& text);

// Appends the field data of record (its FAFA frame not included) to out.
void AppendRecordData(Bytes& out, const std::vector<Field>& fields, const Record& record);

// Appends the bytes of one field value as the field's type and length declare.
void AppendFieldData(Bytes& out, const Field& field, const Value& value);

} // namespace myobw
