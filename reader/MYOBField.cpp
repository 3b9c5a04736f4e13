#include "reader/MYOBField.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/Text.h"
#include "reader/ByteSource.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBLayout.h"
#include "reader/MYOBTable.h"

namespace kv {

namespace {

using namespace layout;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// How many decimal digits value has: from its bit width, without a division.
std::size_t DecimalDigits(std::uint64_t value) {
    static constexpr auto kPowers = [] {
        std::array<std::uint64_t, 20> powers{};
        powers[0] = 1;
        for (std::size_t i = 1; i < powers.size(); ++i)
            powers[i] = powers[i - 1] * 10;
        return powers;
    }();
    auto guess = static_cast<std::size_t>(std::bit_width(value | 1) * 1233 >> 12); // * log10(2)
    return guess + (value >= kPowers[guess] || value == 0 ? 1 : 0);
}

// Writes value (below 100) as two digits just before end; answers where they start.
char* WriteTwoDigitsBefore(char* end, std::uint64_t value) {
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (std::size_t i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    end -= 2;
    std::memcpy(end, &kPairs[2 * value], 2);
    return end;
}

// Writes the decimal digits of value just before end, two at a time (half the
// divisions); answers where they start.
char* WriteDigitsBefore(char* end, std::uint64_t value) {
    for (; value >= 100; value /= 100)
        end = WriteTwoDigitsBefore(end, value % 100);
    if (value >= 10)
        return WriteTwoDigitsBefore(end, value);
    *--end = static_cast<char>('0' + value);
    return end;
}

// The decimal digits of value, written straight into the text's storage.
void AssignDecimal(std::string& out, std::uint64_t value) {
    std::size_t digits = DecimalDigits(value);
    out.resize(digits);
    WriteDigitsBefore(out.data() + digits, value);
}

void AssignError(std::string& out, std::int64_t code, std::int64_t length) {
    out.assign("*ERR ");
    out += std::to_string(code);
    out += '/';
    out += std::to_string(length);
    out += '*';
}

// Hours, ":" and the minutes of the hour as two digits.
void AssignTime(std::string& out, std::uint32_t seconds) {
    std::uint32_t hours = seconds / 3600;
    out.resize(DecimalDigits(hours) + 3);
    char* start = WriteTwoDigitsBefore(out.data() + out.size(), seconds % 3600 / 60);
    *--start = ':';
    WriteDigitsBefore(start, hours);
}

// The whole cents of a (not negative, below 1e13) rounded to the nearest,
// an exact half to even, as the number formatting rounds the exact value.
std::uint64_t RoundedCents(double a) {
    double scaled = a * 100; // off the exact product by less than 1e-15 of it
    auto whole = static_cast<std::uint64_t>(scaled);
    double fraction = scaled - static_cast<double>(whole);
    double doubt = scaled * 1e-15;
    if (fraction < 0.5 - doubt)
        return whole;
    if (fraction > 0.5 + doubt)
        return whole + 1;
    // Near a half: fma gives the sign of the exact a * 100 - (whole + 0.5).
    double aboveHalf = std::fma(a, 100, -(static_cast<double>(whole) + 0.5));
    return aboveHalf > 0 || (aboveHalf == 0 && whole % 2 == 1) ? whole + 1 : whole;
}

// The money text: pattern "-#.00" (no digit before the point for a whole part
// of 0, a minus sign only when the rounded value is not zero).
void AssignMoney(std::string& out, double value) {
    double magnitude = std::fabs(value);
    if (!(magnitude < 1e13)) { // also NaN
        out = FormatNumber(value, "-#.00");
        return;
    }
    std::uint64_t cents = RoundedCents(magnitude);
    std::uint64_t whole = cents / 100;
    bool minus = value < 0 && cents != 0;
    out.resize((minus ? 1 : 0) + (whole != 0 ? DecimalDigits(whole) : 0) + 3);
    char* start = WriteTwoDigitsBefore(out.data() + out.size(), cents % 100);
    *--start = '.';
    if (whole != 0)
        start = WriteDigitsBefore(start, whole);
    if (minus)
        *--start = '-';
}

bool AllZero(std::string_view bytes) {
    return bytes.find_first_not_of('\0') == std::string_view::npos;
}

void AssignBits(std::string& out, std::string_view bytes) {
    out.clear();
    if (AllZero(bytes))
        return;
    out.reserve(bytes.size() * 8);
    for (unsigned char byte : bytes)
        for (int bit = 7; bit >= 0; --bit)
            out += (byte >> bit) & 1 ? '1' : '0';
}

// "~" and the position of every set bit from 1 to 365, counted from the most
// significant bit of the first byte.
void AssignDaySet(std::string& out, std::string_view bytes) {
    out.clear();
    for (int position = 1; position <= kDaySetDays; ++position) {
        auto byte = static_cast<unsigned char>(bytes[(position - 1) / 8]);
        if ((byte >> (7 - (position - 1) % 8)) & 1) {
            out += '~';
            out += std::to_string(position);
        }
    }
}

void AssignHexDump(std::string& out, std::string_view bytes) {
    out.clear();
    if (AllZero(bytes))
        return;
    out.reserve(bytes.size() * 3);
    for (unsigned char byte : bytes) {
        if (!out.empty())
            out += ' ';
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 15];
    }
}

// The text as UTF-8; answers whether it holds a carriage return, which one
// look at every byte tells along with whether it is plain ASCII.
bool AssignLatin1(std::string& out, std::string_view bytes) {
    unsigned char bits = 0;
    bool carriageReturn = false;
    for (unsigned char byte : bytes) {
        bits |= byte;
        carriageReturn |= byte == '\r';
    }
    if (bits < 0x80) {
        out.assign(bytes);
    } else {
        out.clear();
        AppendLatin1AsUtf8(out, bytes);
    }
    return carriageReturn;
}

// A fixed-length text: runs of NULs and "~" count as one gap; a gap at either
// end goes, every other gap becomes a blank.
void AssignFixedText(std::string& out, std::string_view bytes, std::string& scratch) {
    scratch.clear();
    bool inGap = false;
    for (char c : bytes) {
        if (c == '\0' || c == '~') {
            inGap = true;
            continue;
        }
        if (inGap && !scratch.empty())
            scratch += ' ';
        inGap = false;
        scratch += c;
    }
    AssignLatin1(out, scratch);
}

// A NUL-ended text: a CR LF pair is a blank, or with columns > 0 a column break;
// the value then has exactly that many tab-separated columns.
void AssignNulText(std::string& out, std::string_view bytes, std::int64_t columns) {
    const bool hasPairs = AssignLatin1(out, bytes) && out.find("\r\n") != std::string::npos;
    if (columns < 1) {
        if (hasPairs)
            out = ReplaceAll(out, "\r\n", " ");
        return;
    }
    if (hasPairs)
        out = ReplaceAll(out, "\r\n", "\t");
    std::int64_t parts = 1;
    for (char& c : out) {
        if (c != '\t')
            continue;
        if (parts < columns)
            ++parts;
        else
            c = ' '; // parts beyond the last column join it with a blank
    }
    out.append(static_cast<std::size_t>(columns - parts), '\t');
}

// Bytes a field of this code and declared length takes in a record; -1 for a
// NUL-ended text, whose length lies in the data.
std::int64_t FixedWidth(std::int64_t code, std::int64_t length) {
    if (code == kNulText)
        return -1;
    if (code == kEmpty)
        return 0;
    return length > 0 ? length : 0;
}

std::int64_t RequiredLength(std::int64_t code) {
    switch (code) {
    case kWord:
    case kWordAlt:
        return 2;
    case kLong:
    case kRecordIDCode:
    case kLongAlt:
    case kTime:
        return 4;
    case kMoney:
        return 8;
    default:
        return -1; // no fixed length
    }
}

} // namespace

MYOBField::MYOBField(std::string name, MYOBTable* table)
    : FieldName(std::move(name)), ParentTable(table) {}

void MYOBField::Refresh() const {
    owner_->Materialize(*this);
}

std::int64_t MYOBField::ConsumedWidth(const ByteSource& bytes, std::int64_t offset) const {
    std::int64_t width = FixedWidth(FieldType, FieldLength);
    if (width >= 0)
        return width;
    return bytes.FindZero(offset) - offset + 1;
}

std::int64_t MYOBField::DecodeAt(const ByteSource& bytes, std::int64_t offset) const {
    std::int64_t required = RequiredLength(FieldType);
    if (required >= 0 && required != FieldLength) {
        AssignError(value_, FieldType, FieldLength);
        return FixedWidth(FieldType, FieldLength);
    }
    switch (FieldType) {
    case kWord:
    case kWordAlt:
        valInt_ = bytes.U16(offset);
        AssignDecimal(value_, static_cast<std::uint64_t>(valInt_));
        return 2;
    case kLong:
    case kRecordIDCode:
    case kLongAlt:
        valInt_ = bytes.U32(offset);
        AssignDecimal(value_, static_cast<std::uint64_t>(valInt_));
        return 4;
    case kTime:
        valInt_ = bytes.U32(offset);
        AssignTime(value_, static_cast<std::uint32_t>(valInt_));
        return 4;
    case kMoney:
        AssignMoney(value_, bytes.F64(offset));
        return 8;
    case kFlags:
        return DecodeFlags(bytes, offset);
    case kFixedText: {
        thread_local std::string raw, scratch;
        bytes.CopyTo(offset, FieldLength, raw);
        AssignFixedText(value_, raw, scratch);
        return FixedWidth(FieldType, FieldLength);
    }
    case kNulText: {
        std::int64_t end = bytes.FindZero(offset);
        std::string_view text =
            bytes.Tail(offset).substr(0, static_cast<std::size_t>(end - offset));
        AssignNulText(value_, text, MultiLine);
        return end - offset + 1;
    }
    case kEmpty:
        value_.clear();
        return 0;
    default:
        AssignError(value_, FieldType, FieldLength);
        return FixedWidth(FieldType, FieldLength);
    }
}

std::int64_t MYOBField::DecodeFlags(const ByteSource& bytes, std::int64_t offset) const {
    if (FieldLength == kFlagsHexLength) {
        valInt_ = bytes.U32(offset);
        std::uint32_t low = static_cast<std::uint32_t>(valInt_) & 0xFFFF;
        value_.assign({kHexDigits[low >> 12], kHexDigits[(low >> 8) & 15],
                       kHexDigits[(low >> 4) & 15], kHexDigits[low & 15]});
        return kFlagsHexLength;
    }
    thread_local std::string raw;
    bytes.CopyTo(offset, FieldLength, raw);
    if (FieldLength >= 1 && FieldLength <= kFlagsBitsMaxLength)
        AssignBits(value_, raw);
    else if (FieldLength == kDaySetLength)
        AssignDaySet(value_, raw);
    else
        AssignHexDump(value_, raw);
    return FixedWidth(FieldType, FieldLength);
}

void MYOBField::Read() {
    if (!ParentTable || !ParentTable->ParentFile)
        throw std::logic_error("field " + FieldName + " belongs to no open file");
    MYOBFile& file = *ParentTable->ParentFile;
    std::int64_t position = file.GetPosition();
    file.fPosition(position + DecodeAt(file.Bytes(), position));
    if (owner_)
        shownRead_ = owner_->readSerial_; // this value stands until the table's next read
}

Date MYOBField::MYOBDate() const {
    Date day = Date::FromJulianDay(FieldValInt());
    Date now = ParentTable && ParentTable->ParentFile
                   ? ParentTable->ParentFile->services().clock->Now()
                   : Date();
    return Date(day.Year(), day.Month(), day.Day(), now.Hour(), now.Minute(), now.Second());
}

std::shared_ptr<MYOBField> MYOBField::clone() const {
    auto copy = std::make_shared<MYOBField>(FieldName, ParentTable);
    copy->FieldLength = FieldLength;
    copy->FieldType = FieldType;
    copy->value_ = FieldValue();
    copy->MultiLine = MultiLine;
    copy->valInt_ = FieldValInt();
    return copy;
}

std::string MYOBField::StringToHex(std::string_view bytes) {
    std::string out;
    for (unsigned char byte : bytes) {
        if (!out.empty())
            out += ' ';
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 15];
    }
    return out;
}

std::string MYOBField::padl(std::string_view s, std::int64_t n, std::string_view pad) {
    if (n < 0)
        n = 0;
    if (static_cast<std::int64_t>(s.size()) >= n)
        return std::string(s.substr(0, static_cast<std::size_t>(n)));
    return Replicate(pad, n - static_cast<std::int64_t>(s.size())) + std::string(s);
}

std::string MYOBField::Replicate(std::string_view s, std::int64_t n) {
    std::string out;
    for (std::int64_t i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace kv
