#pragma once
// Text helpers shared by every subsystem. Texts inside the program are UTF-8.
// Numbers are written and read in one form whatever the program's locale (a
// point before the decimals), the form Korvane reads and the MYOB texts use.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Letter case folded for comparisons: ASCII letters and the Latin-1 letters
// (as UTF-8) become small letters; everything else is kept.
std::string FoldCase(std::string_view text);
bool EqualsCaseBlind(std::string_view a, std::string_view b);
// A hash of the text with its letter case folded: texts that EqualsCaseBlind
// finds equal hash alike.
std::uint64_t HashCaseBlind(std::string_view text);
// Position of needle in haystack at or after from, letter case ignored; npos when absent.
std::size_t FindCaseBlind(std::string_view haystack, std::string_view needle, std::size_t from = 0);
bool StartsWithCaseBlind(std::string_view text, std::string_view prefix);
bool EndsWithCaseBlind(std::string_view text, std::string_view suffix);

// ISO 8859-1 bytes (each byte one character) as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
void AppendLatin1AsUtf8(std::string& out, std::string_view bytes);

// The number a text starts with (after leading blanks): optional sign, digits,
// "." decimal point, optional exponent. ".50" and "-.50" parse; no number gives 0.
double NumberValue(std::string_view text);
// The number value truncated toward zero, as an integer.
std::int64_t IntegerValue(std::string_view text);

// Number formatting with a pattern such as "0000", "00", "-#.00", "-#.##", "-0.00",
// "-#,##0.00": a leading "-" shows the sign of negative values only; "0" digits
// are always written, "#" digits only when needed; a "," in the whole part
// separates the thousands with ",".
std::string FormatNumber(double value, std::string_view pattern);
// The default number text: the shortest plain decimal that reads back as the
// same number, never in exponent form ("2.5", "0.33", "1500000", "-1", "0").
std::string NumberText(double value);
std::string DecimalText(std::int64_t value);
// Upper-case hexadecimal without leading zeros ("0" for zero).
std::string HexText(std::uint64_t value);
// Binary digits without leading zeros ("0" for zero).
std::string BinaryText(std::uint64_t value);
// text padded on the left with pad to at least width characters.
std::string PadLeft(std::string_view text, std::size_t width, char pad);

// The first count characters of a UTF-8 text (a character's bytes stay
// together); the whole text when it has no more.
std::string_view FirstCharacters(std::string_view text, std::size_t count);
// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text);

std::string Trim(std::string_view text);
// The same as a view into text.
std::string_view TrimmedView(std::string_view text);
std::string UpperCase(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Every from in text becomes to, in place; finds them rather than looking at
// every character, as the characters replaced are rare.
void ReplaceCharacter(std::string& text, char from, char to);
// Same, with from matched without regard to letter case.
std::string ReplaceAllCaseBlind(std::string_view text, std::string_view from, std::string_view to);
// First occurrence only, letter case ignored.
std::string ReplaceFirstCaseBlind(std::string_view text, std::string_view from,
                                  std::string_view to);
// The n-th field (1-based) of text split at separator; "" past the last field.
std::string NthField(std::string_view text, std::string_view separator, std::size_t n);
std::size_t CountFields(std::string_view text, std::string_view separator);
std::vector<std::string> Split(std::string_view text, std::string_view separator);

} // namespace kv
