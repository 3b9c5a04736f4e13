/*
 * Encodes record values into field data bytes, with each field's type choosing the form. Text
 * fields take the value's raw bytes plus a zero terminator, empty-type fields take nothing, and
 * every other type takes exactly the field's declared length. That fixed-width form is padded raw
 * bytes for text or byte values, an IEEE double for 8-byte money, or a little-endian integer
 * otherwise. Text is converted from UTF-8 to ISO 8859-1 on the way, and a record with fewer values
 * than fields encodes the missing ones from a default-constructed Value.
 */
#include "FieldEncoding.h"

#include <algorithm>
#include <cstring>

namespace myobw {
namespace {

void AppendLittleEndian(Bytes& out, std::uint64_t value, std::size_t width) {
    // Widths beyond 8 are padded with zero bytes, because a 64-bit value has only 8. Widths below
    // 8 keep only the low bytes, so 0x12345 at width 2 gives 45 23.
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(i < 8 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
}

// The raw bytes a text or byte value stands for.
Bytes RawBytes(const Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        std::string latin1 = Utf8ToLatin1(*text);
        return Bytes(latin1.begin(), latin1.end());
    }
    if (const auto* bytes = std::get_if<Bytes>(&value))
        return *bytes;
    // An integer becomes its decimal digits, so 42 in a text field is written as "42". Any other
    // alternative yields no bytes.
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        std::string digits = std::to_string(*number);
        return Bytes(digits.begin(), digits.end());
    }
    return {};
}

std::int64_t IntegerOf(const Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return *number;
    // A double is truncated toward zero, so 2.9 gives 2, and any non-numeric value counts as 0.
    if (const auto* real = std::get_if<double>(&value))
        return static_cast<std::int64_t>(*real);
    return 0;
}

void AppendFixedWidth(Bytes& out, const Field& field, const Value& value) {
    const std::size_t width = field.length;
    if (std::holds_alternative<std::string>(value) || std::holds_alternative<Bytes>(value)) {
        Bytes raw = RawBytes(value);
        // Short values are padded with zeros and long ones cut to the declared width, so a
        // fixed-width field always takes exactly length bytes.
        raw.resize(width, 0);
        out.insert(out.end(), raw.begin(), raw.end());
        return;
    }
    // Only an 8-byte money field stores a double, and an integer given for it is converted first.
    // A money field of any other width falls through to the integer form.
    if (field.type == type::kMoney && width == 8) {
        double amount = std::holds_alternative<double>(value)
                            ? std::get<double>(value)
                            : static_cast<double>(IntegerOf(value));
        std::uint64_t bits;
        // memcpy copies the double's bit pattern into an integer without breaking aliasing rules.
        std::memcpy(&bits, &amount, sizeof bits);
        AppendLittleEndian(out, bits, 8);
        return;
    }
    // A negative integer is converted to its two's-complement pattern before its low bytes are
    // taken.
    AppendLittleEndian(out, static_cast<std::uint64_t>(IntegerOf(value)), width);
}

} // namespace

std::string Utf8ToLatin1(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Bytes below 0xC0 are ASCII or continuation bytes, and both are copied unchanged.
        if (lead < 0xC0) {
            out.push_back(static_cast<char>(lead)); // ASCII, or a stray byte kept
            continue;
        }
        // The sequence length is judged from the lead byte alone; the bytes that follow are not
        // checked.
        const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 2 && i + 1 < text.size()) {
            const unsigned code =
                ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
        } else {
            out.push_back('?'); // beyond ISO 8859-1
        }
        // This skips the rest of the sequence without passing the end. A 3-byte lead with one byte
        // left advances only to that last byte.
        i += std::min(length, text.size() - i) - 1;
    }
    return out;
}

void AppendFieldData(Bytes& out, const Field& field, const Value& value) {
    switch (field.type) {
    // Text is variable length: raw bytes followed by one zero. The field's declared length is not
    // applied here.
    case type::kText: {
        Bytes raw = RawBytes(value);
        out.insert(out.end(), raw.begin(), raw.end());
        out.push_back(0);
        return;
    }
    // An empty-type field writes no bytes, whatever value it is given.
    case type::kEmpty:
        return;
    default:
        AppendFixedWidth(out, field, value);
    }
}

void AppendRecordData(Bytes& out, const std::vector<Field>& fields, const Record& record) {
    static const Value kNone;
    // Values beyond the field count are ignored, and fields beyond the value count use kNone.
    for (std::size_t i = 0; i < fields.size(); ++i)
        AppendFieldData(out, fields[i], i < record.values.size() ? record.values[i] : kNone);
}

} // namespace myobw
