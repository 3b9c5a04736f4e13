/*
 * Escapes log text in one pass: Escape hands each run of bytes needing no escape to a writer as
 * one piece, and each byte that does as its escape; the public functions differ only in where
 * pieces go and whether double quotes are escaped.
 */
#include "korvane_standin/LogText.h"

namespace kv::standin {
namespace {

// Hands the text to write in pieces: runs of plain bytes as they are, each
// byte that needs it as its escape.
template <typename Write> void Escape(std::string_view text, bool quoted, const Write& write) {
    // Gives a control byte its two hex digits: 0x1b becomes kHex[1], kHex[0xb], so "\x1b".
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool control = byte < 0x20 || byte == 0x7f;
        // Bytes 0x80 and up are not control, so UTF-8 passes unchanged.
        if (!control && byte != '\\' && !(quoted && byte == '"'))
            continue;
        // Writes the plain run before this byte; plain then restarts just past it.
        write(text.substr(plain, i - plain));
        plain = i + 1;
        switch (byte) {
        case '\t':
            write("\\t");
            break;
        case '\n':
            write("\\n");
            break;
        case '\r':
            write("\\r");
            break;
        case '\0':
            write("\\0");
            break;
        default:
            if (control) {
                const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
                write(std::string_view(escape, sizeof escape));
            } else { // a backslash or a double quote
                const char escape[] = {'\\', static_cast<char>(byte)};
                write(std::string_view(escape, sizeof escape));
            }
        }
    }
    // The run after the last escaped byte, or the whole text when none was escaped.
    write(text.substr(plain));
}

} // namespace

void WriteEscaped(std::ostream& out, std::string_view text) {
    Escape(text, false, [&](std::string_view piece) { out << piece; });
}

void WriteQuoted(std::ostream& out, std::string_view text) {
    out << '"';
    Escape(text, true, [&](std::string_view piece) { out << piece; });
    out << '"';
}

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    Escape(text, false, [&](std::string_view piece) { escaped += piece; });
    return escaped;
}

} // namespace kv::standin
