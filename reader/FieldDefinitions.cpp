// Field definitions of a master table: the names after "Reserved" and the
// (length, type code) declarations after ".idx"; and look-up of fields by name.

#include <cstring>
#include <stdexcept>

#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBLayout.h"
#include "reader/ReaderErrors.h"

namespace kv {

namespace {

using namespace layout;

bool EqualsAsciiCaseBlind(const char* bytes, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        auto t = static_cast<unsigned char>(text[i]);
        if (t >= 'A' && t <= 'Z')
            t = static_cast<unsigned char>(t + 32);
        if (c != t)
            return false;
    }
    return true;
}

// Offset just after the first FAFA mark at or after from; the real end of the
// file when there is none.
std::int64_t AfterFirstMark(const ByteSource& bytes, std::int64_t from) {
    std::int64_t length = bytes.Length();
    for (std::int64_t at = from < 0 ? 0 : from; at + 1 < length; ++at)
        if (bytes.U8(at) == kMarkByte && bytes.U8(at + 1) == kMarkByte)
            return at + 2;
    return length;
}

// The offset of the R of "Reserved", searched backwards from below upTo down to
// from: the non-blank bytes between a candidate and the next byte 0 above it
// must read "Reserved", letter case ignored. -1 when there is none.
std::int64_t FindReserved(const ByteSource& bytes, std::int64_t from, std::int64_t upTo) {
    static constexpr std::string_view kWord = "reserved";
    if (upTo > bytes.Length())
        upTo = bytes.Length(); // the bytes past the end read as 0 and start empty
    std::size_t letters = 0;   // non-blank bytes since the last byte 0
    char word[8];
    for (std::int64_t at = upTo - 1; at >= from && at >= 0; --at) {
        std::uint8_t byte = bytes.U8(at);
        if (byte == 0) {
            letters = 0;
            continue;
        }
        if (IsBlank(byte) || letters > kWord.size())
            continue;
        ++letters;
        if (letters <= kWord.size())
            word[kWord.size() - letters] = static_cast<char>(byte);
        if (letters == kWord.size() && EqualsAsciiCaseBlind(word, kWord))
            return at;
    }
    return -1;
}

} // namespace

void MYOBFile::LoadFieldNames(const std::string& tableName) {
    const auto* found = MYOBTables.Find(tableName);
    if (!found)
        throw MissingTableError(tableName);
    MYOBTable& table = **found;
    if (!table.Fields.empty())
        return;

    const std::int64_t defStart = table.DefStartPos;
    std::int64_t upTo = FileIn.U32(defStart + kNamesSearchEndPtr);
    if (upTo < defStart)
        upTo = AfterFirstMark(FileIn, defStart);
    const std::int64_t r = FindReserved(FileIn, defStart, upTo);
    if (r < 0) {
        services_.messages->Show("Unable to identify field name definitions block in the file " +
                                 table.TableName + " - perhaps this is not a MYOB file");
        return;
    }

    // Name entries: a leading byte, the name, a byte 0; a leading byte 0, FA FA,
    // FE FE or the end of the file ends the list. A name cut off there is dropped.
    const std::int64_t length = FileIn.Length();
    std::int64_t next = r + kFirstLeadingByteAfterR + 2; // the byte after the window
    std::uint8_t previous = FileIn.U8(next - 2), current = FileIn.U8(next - 1);
    std::int64_t nameStart = next - 1;
    while (next < length &&
           !(previous == current && (current == kMarkByte || current == kEndOfNamesByte))) {
        if (current != 0) {
            previous = current;
            current = FileIn.U8(next++);
            continue;
        }
        std::string name;
        FileIn.CopyTo(nameStart, next - 1 - nameStart, name);
        table.AddFieldName(Latin1ToUtf8(name));
        previous = current;
        current = FileIn.U8(next++); // the next entry's leading byte
        if (current == 0)
            break;
        previous = current;
        current = FileIn.U8(next++);
        nameStart = next - 1;
    }

    // The declarations follow ".idx", which lies within 3,999 bytes before the R.
    std::int64_t afterIdx = -1;
    for (std::int64_t k = 1; k <= kIdxSearchWindows && afterIdx < 0; ++k) {
        char window[4];
        std::uint32_t value = FileIn.U32(r + 1 - k);
        std::memcpy(window, &value, sizeof window);
        if (EqualsAsciiCaseBlind(window, ".idx"))
            afterIdx = r + 1 - k + 4;
    }
    if (afterIdx < 0) {
        services_.messages->Show(
            "Unable to identify field length and type declarations in the file " + table.TableName +
            " - perhaps this is not a MYOB file");
        return;
    }
    fPosition(afterIdx);
    if (!fScanFor(kDeclarationsPattern)) {
        services_.messages->Show("Unable to determine length and type definitions in the file " +
                                 table.TableName + " - perhaps this MYOB file is damaged");
        return;
    }
    fAdvance(1);
    for (std::int64_t i = 0; i <= table.NumFields; ++i) {
        std::int64_t fieldLength = ReadUInt16();
        std::int64_t code = ReadUInt16();
        table.SetFieldDetails(i, fieldLength, code);
    }
    table.hasFieldDetails_ = true;
    table.FileSpecificSettings();
}

void MYOBTable::AddFieldName(const std::string& name) {
    auto field = std::make_shared<MYOBField>(name, this);
    field->index_ = static_cast<std::int64_t>(Fields.size());
    Fields.push_back(std::move(field));
    NumFields = static_cast<std::int64_t>(Fields.size()) - 1;
}

void MYOBTable::SetFieldDetails(std::int64_t index, std::int64_t length, std::int64_t typeCode) {
    MYOBField& field = *Fields.at(static_cast<std::size_t>(index));
    field.FieldLength = length;
    field.FieldType = typeCode;
}

void MYOBTable::FileSpecificSettings() {
    if (EqualsCaseBlind(TableName, "addr"))
        GetNamedFieldSet("String1")->MultiLine = 3;
}

std::shared_ptr<MYOBField> MYOBTable::GetNamedFieldSet(const std::string& names) {
    std::vector<std::string> alternatives = Split(names, ";");
    for (const std::string& name : alternatives)
        for (const auto& field : Fields)
            if (EqualsCaseBlind(field->FieldName, name))
                return field;
    ParentFile->runLog().Log("Warning Only: Old MYOB file is missing field in table " + TableName +
                             ": " + names);
    return std::make_shared<MYOBField>(alternatives.empty() ? std::string() : alternatives.front(),
                                       this);
}

std::string MYOBTable::GetNthFieldName(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(Fields.size()))
        throw std::out_of_range("no field " + std::to_string(index) + " in table " + TableName);
    return Fields[static_cast<std::size_t>(index)]->FieldName;
}

} // namespace kv
