/*
 * Byte-level text helpers. Case-blind comparison, search, hashing and replacement all go through
 * one CaseFolder, which lowers ASCII and two-byte Latin-1 capitals without changing any byte
 * count, so a position found in a folded copy is the same position in the original. Numbers are
 * read with from_chars and written with to_chars, neither of which looks at the locale; a C-locale
 * strtod_l is used only for out-of-range input. FormatNumber turns a digit pattern into minimum
 * whole and decimal digit counts plus optional grouping. The UTF-8 helpers find characters by
 * skipping continuation bytes, those of the form 10xxxxxx.
 */
#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace kv {

namespace {

bool IsAsciiUpper(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}

// Folds a text's letter case one byte at a time, as FoldCase does: a Latin-1
// capital is the byte C3 and a second byte, and only the second byte changes.
class CaseFolder {
  public:
    // afterLead_ carries across calls, so one folder must see a text's bytes in order, and each
    // text needs a fresh folder.
    unsigned char Next(unsigned char c) {
        if (afterLead_) {
            afterLead_ = false;
            // U+00C0..U+00DE (but not U+00D7, the multiplication sign) fold to +0x20.
            return c >= 0x80 && c <= 0x9E && c != 0x97 ? static_cast<unsigned char>(c + 0x20) : c;
        }
        if (IsAsciiUpper(c))
            return static_cast<unsigned char>(c + 32);
        // Any byte but 0xC3 clears the flag, so only the byte right after a lead is checked
        // against the Latin-1 range.
        afterLead_ = c == 0xC3;
        return c;
    }

  private:
    bool afterLead_ = false;
};

// Digits with a "," before every group of three, counted from the right.
std::string GroupThousands(const std::string& digits) {
    std::string out;
    // Example: "1234567" gets a comma before index 1 and index 4, where 6 and 3 digits remain,
    // giving "1,234,567".
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// The value in fixed notation with that many decimals and a point before them,
// whatever the program's locale: the window toolkit sets the locale from the
// environment, and a comma there would garble every amount.
std::string FixedText(double value, std::size_t decimals) {
    constexpr std::size_t kMostWholeDigits = 309; // of the largest double
    // Room for every whole digit, the point, the decimals and one more byte; the resize then keeps
    // only the characters to_chars wrote.
    std::string text(kMostWholeDigits + 2 + decimals, '\0');
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                       std::chars_format::fixed, static_cast<int>(decimals));
    text.resize(static_cast<std::size_t>(written.ptr - text.data()));
    return text;
}

// A number too large or too small for a double, read as the C library reads
// it (infinite, or zero) in the C locale, so that its point is understood.
double OutOfRangeValue(const std::string& number) {
    // Made once, on first use, and kept for the program's life; with it strtod_l reads "." as the
    // decimal point whatever the global locale says.
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(number.c_str(), nullptr, plain);
}

} // namespace

std::string FoldCase(std::string_view text) {
    std::string out(text);
    CaseFolder folder;
    for (char& c : out)
        c = static_cast<char>(folder.Next(static_cast<unsigned char>(c)));
    return out;
}

bool EqualsCaseBlind(std::string_view a, std::string_view b) {
    // Folding keeps each byte count, so texts of different byte length can never be equal; the two
    // folders keep each side's lead-byte state apart.
    if (a.size() != b.size())
        return false;
    CaseFolder foldA, foldB;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldA.Next(static_cast<unsigned char>(a[i])) !=
            foldB.Next(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::uint64_t HashCaseBlind(std::string_view text) {
    // Bytes are folded inside the loop, so texts that fold alike feed identical bytes to the hash
    // without a folded copy being built.
    std::uint64_t hash = 0xCBF29CE484222325ULL; // FNV-1a over the folded bytes
    CaseFolder folder;
    for (char c : text)
        hash = (hash ^ folder.Next(static_cast<unsigned char>(c))) * 0x100000001B3ULL;
    // Mixed, so that every bit depends on every byte.
    hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ULL;
    hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBULL;
    return hash ^ (hash >> 31);
}

std::size_t FindCaseBlind(std::string_view haystack, std::string_view needle, std::size_t from) {
    // A start past the end finds nothing; at exactly the end only an empty needle matches.
    if (from > haystack.size())
        return std::string_view::npos;
    // Folded copies keep every byte position, so the index found applies to haystack unchanged.
    return FoldCase(haystack).find(FoldCase(needle), from);
}

bool StartsWithCaseBlind(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsCaseBlind(text.substr(0, prefix.size()), prefix);
}

bool EndsWithCaseBlind(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsCaseBlind(text.substr(text.size() - suffix.size()), suffix);
}

void AppendLatin1AsUtf8(std::string& out, std::string_view bytes) {
    // Bytes below 0x80 are copied as they are; each other byte becomes two, 110000xx then
    // 10xxxxxx, so 0xE9 becomes C3 A9.
    out.reserve(out.size() + bytes.size());
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    AppendLatin1AsUtf8(out, bytes);
    return out;
}

double NumberValue(std::string_view text) {
    // Example: " +1.5e3x" skips the blank, takes the sign, counts two digits, takes "e3" and stops
    // at "x", then parses "1.5e3" as 1500.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    // A sign or point with no digit, such as "-" or ".", gives 0 before any parse.
    if (digits == 0)
        return 0.0;
    // An exponent is taken only when a digit follows its optional sign, so "1e" and "2e+" read as
    // 1 and 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '-' || text[j] == '+'))
            ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    if (text[start] == '+')
        ++start; // the one sign the number parser does not take
    double value = 0;
    const auto parsed = std::from_chars(text.data() + start, text.data() + i, value);
    // from_chars leaves value unset when the number is out of range, so the C library decides
    // instead: "1e999" gives infinity.
    if (parsed.ec == std::errc::result_out_of_range)
        return OutOfRangeValue(std::string(text.substr(start, i - start)));
    return value;
}

std::int64_t IntegerValue(std::string_view text) {
    // Most texts are a record ID or a count: whole digits, read without the
    // floating-point reading (exact up to 15 digits either way).
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return 0;
    // The whole-digits fast path handles its own sign; anything else falls through to the full
    // reading below.
    const bool negative = text[i] == '-';
    if (negative || text[i] == '+')
        ++i;
    std::int64_t whole = 0;
    std::size_t digits = 0;
    // At most 15 digits are gathered, so whole stays far below the int64 limit; a 16th digit makes
    // more true and sends the text to NumberValue.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 15; ++i, ++digits)
        whole = whole * 10 + (text[i] - '0');
    const bool more = i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.' ||
                                          text[i] == 'e' || text[i] == 'E');
    // Example: "42" returns 42 here, while "42.9" and "1e3" fall through and come back as 42 and
    // 1000 by truncation.
    if (digits > 0 && !more)
        return negative ? -whole : whole;
    double value = NumberValue(text);
    // A value that is not a number gives 0, and values at or beyond about ±9.2e18 go to the int64
    // limits, so the cast below only sees values that fit.
    if (!(value == value))
        return 0;
    if (value >= 9.2e18)
        return INT64_MAX;
    if (value <= -9.2e18)
        return INT64_MIN;
    return static_cast<std::int64_t>(value);
}

std::string FormatNumber(double value, std::string_view pattern) {
    // Only a leading "-" asks for a sign; without it a negative value is written as its magnitude.
    bool signShown = !pattern.empty() && pattern.front() == '-';
    if (signShown)
        pattern.remove_prefix(1);
    std::size_t point = pattern.find('.');
    std::string_view whole = pattern.substr(0, point);
    std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    std::size_t minWhole = 0;
    // Only "0" marks set a minimum. Every character after the point counts toward the decimal
    // maximum, "#" included.
    for (char c : whole)
        minWhole += c == '0';
    std::size_t maxDecimals = fraction.size();
    std::size_t minDecimals = 0;
    for (char c : fraction)
        minDecimals += c == '0';

    // Rounding happens once, here, at the pattern's full decimal count; surplus trailing zeros are
    // then dropped down to the "0" count, so 2.0 under "-#.##" becomes "2".
    const std::string digits = FixedText(std::fabs(value), maxDecimals);
    std::string intPart = digits.substr(0, digits.find('.'));
    std::string decPart =
        digits.find('.') == std::string::npos ? "" : digits.substr(digits.find('.') + 1);
    while (decPart.size() > minDecimals && decPart.back() == '0')
        decPart.pop_back();
    // isZero is judged after rounding, so -0.001 under "-0.00" comes out as "0.00" with no sign.
    bool isZero = intPart.find_first_not_of('0') == std::string::npos &&
                  decPart.find_first_not_of('0') == std::string::npos;
    // Leading zeros beyond the pattern's "0" digits are dropped ("#.00" writes ".50").
    std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string::npos ? "" : intPart.substr(firstNonZero);
    if (intPart.size() < minWhole)
        intPart.insert(0, minWhole - intPart.size(), '0');
    // Example: -1234.5 under "-#,##0.00" gives the digits "1234.50", then "1,234", then
    // "-1,234.50".
    if (whole.find(',') != std::string_view::npos)
        intPart = GroupThousands(intPart);

    std::string out;
    if (value < 0 && !isZero)
        out = signShown ? "-" : "";
    out += intPart;
    if (!decPart.empty())
        out += "." + decPart;
    return out;
}

std::string NumberText(double value) {
    // -0 compares equal to 0 and so returns here too; to_chars would have written "-0".
    if (value == 0)
        return "0"; // also for -0
    // Fixed notation, shortest round trip: the longest double (the smallest
    // subnormal) takes 326 characters.
    char buffer[400];
    // With no precision given, fixed to_chars writes the shortest digits that read back exactly,
    // so 1.5e6 comes out as "1500000".
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

std::string DecimalText(std::int64_t value) {
    return std::to_string(value);
}

std::string HexText(std::uint64_t value) {
    char buffer[24];
    // A 64-bit value needs at most 16 hex digits plus the terminator, well inside the buffer.
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
    return buffer;
}

std::string BinaryText(std::uint64_t value) {
    if (value == 0)
        return "0";
    std::string out;
    // Each bit goes in front of those already written, so 6 gives "110".
    for (; value != 0; value >>= 1)
        out.insert(out.begin(), static_cast<char>('0' + (value & 1)));
    return out;
}

std::string PadLeft(std::string_view text, std::size_t width, char pad) {
    std::string out(text);
    // width counts bytes, not UTF-8 characters.
    if (out.size() < width)
        out.insert(0, width - out.size(), pad);
    return out;
}

std::string_view FirstCharacters(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    // Example: "héllo" with count 2 counts lead bytes at 0 and 1, skips A9 at 2, and stops at the
    // third lead (index 3), returning "hé".
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == count)
            return text.substr(0, i);
    return text;
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t characters = 0;
    // Each byte that is not of the form 10xxxxxx starts a new character.
    for (char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

std::string_view TrimmedView(std::string_view text) {
    const char* blanks = " \t\r\n\f\v";
    std::size_t first = text.find_first_not_of(blanks);
    // A text of blanks only gives an empty view.
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string Trim(std::string_view text) {
    return std::string(TrimmedView(text));
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            auto next = static_cast<unsigned char>(out[i + 1]);
            // 0xA0..0xBE are the second bytes of U+00E0..U+00FE; subtracting 0x20 gives the
            // capitals, and 0xB7, the division sign, stays as it is.
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7)
                out[i + 1] = static_cast<char>(next - 0x20);
            ++i;
        }
    }
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty from would match at every position without moving forward, so the text comes back
    // unchanged.
    if (from.empty())
        return std::string(text);
    std::string out;
    std::size_t pos = 0;
    // Matches are replaced left to right without overlapping, so "aaa" with "aa" becomes "b" gives
    // "ba".
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;
         pos = hit + from.size())
        out.append(text.substr(pos, hit - pos)).append(to);
    out.append(text.substr(pos));
    return out;
}

void ReplaceCharacter(std::string& text, char from, char to) {
    // The search restarts one byte after each hit, which a to equal to from cannot turn into an
    // endless loop.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
        text[at] = to;
}

std::string ReplaceAllCaseBlind(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty())
        return std::string(text);
    std::string folded = FoldCase(text);
    std::string foldedFrom = FoldCase(from);
    std::string out;
    std::size_t pos = 0;
    // Hits are found in the folded copy but cut from text; folding keeps byte counts, so
    // from.size() equals foldedFrom's size and the positions agree.
    for (std::size_t hit; (hit = folded.find(foldedFrom, pos)) != std::string::npos;
         pos = hit + from.size())
        out.append(text.substr(pos, hit - pos)).append(to);
    out.append(text.substr(pos));
    return out;
}

std::string ReplaceFirstCaseBlind(std::string_view text, std::string_view from,
                                  std::string_view to) {
    // An empty from finds nothing, so the text comes back unchanged.
    std::size_t hit = from.empty() ? std::string_view::npos : FindCaseBlind(text, from);
    if (hit == std::string_view::npos)
        return std::string(text);
    return std::string(text.substr(0, hit)) + std::string(to) +
           std::string(text.substr(hit + from.size()));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator leaves the text whole as a single part.
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t pos = 0;
    // "a,,b" split at "," gives "a", "" and "b"; a trailing separator leaves an empty last part.
    for (std::size_t hit; (hit = text.find(separator, pos)) != std::string_view::npos;
         pos = hit + separator.size())
        parts.emplace_back(text.substr(pos, hit - pos));
    parts.emplace_back(text.substr(pos));
    return parts;
}

std::string NthField(std::string_view text, std::string_view separator, std::size_t n) {
    if (n == 0)
        return "";
    auto parts = Split(text, separator);
    // n counts from 1, so n - 1 indexes the parts.
    return n <= parts.size() ? parts[n - 1] : "";
}

std::size_t CountFields(std::string_view text, std::string_view separator) {
    // An empty text has no fields, even though Split would give it one empty part.
    return text.empty() ? 0 : Split(text, separator).size();
}

} // namespace kv
