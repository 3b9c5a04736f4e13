/*
 * Opens an MYOB data file chosen in the dialog, named by a path or given as a buffer, and builds
 * one master table for each entry of its table directory. Every route ends in OpenBytes, which
 * checks the internal byte-count, finds the third FAFA mark, reads the directory entries, and only
 * then follows each entry's dat and idx pointers. All reads share the single position_ cursor,
 * which fRead, ReadPtr, ReadByte, fAdvance and fScanFor move. A reader must therefore set it with
 * fPosition before reading, because any earlier read leaves it wherever it stopped.
 */
#include "reader/MYOBFile.h"

#include <filesystem>
#include <limits>

#include "platform/Text.h"
#include "reader/MYOBFileTypes.h"
#include "reader/MYOBLayout.h"

namespace kv {

namespace {

using namespace layout;

// Only a warning: OpenBytes shows it and goes on opening.
const char* const kLengthMismatch =
    "File length does not match internal byte-count, but we may be able to continue...";
// Used for three failures: an unreadable file, no third mark, and a directory that yields no
// table.
const char* const kNoPointersBlock =
    "Unable to identify file pointers block in the file - perhaps this is not a MYOB file, or "
    "maybe you'd like to email the file in to us for analysis";

// ASCII letters only, so a byte of 128 or above ends the dat-name scan and with it the directory
// walk.
bool IsLetter(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// ASCII only: adding 32 turns 'A' (65) into 'a' (97), and every other byte passes unchanged.
char Lower(std::uint8_t byte) {
    return static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
}

// The last bytes read while a name is searched for its closing text, so the
// test for the ending needs no growing string.
class NameTail {
  public:
    // Shifts the lowered byte into a 64-bit window that keeps only the last eight bytes, so
    // EndsWith works for texts of up to eight characters; after "A.DAT" the low four bytes hold
    // ".dat".
    void Add(std::uint8_t byte) {
        last_ = (last_ << 8) | static_cast<std::uint8_t>(Lower(byte));
        ++length_;
    }
    // The length test keeps a short name from matching against bytes that were never added.
    bool EndsWith(std::string_view lowerText) const {
        if (length_ < lowerText.size())
            return false;
        for (std::size_t i = 0; i < lowerText.size(); ++i)
            if (static_cast<char>(last_ >> (8 * (lowerText.size() - 1 - i))) != lowerText[i])
                return false;
        return true;
    }
    std::size_t Length() const { return length_; }

  private:
    std::uint64_t last_ = 0;
    std::size_t length_ = 0;
};

struct DirectoryEntry {
    std::int64_t datPointer;
    std::int64_t idxPointer;
};

} // namespace

// OpenMYOBFile may already have set FileFolder before OpenBytes failed, so it is cleared here to
// mark the failure.
MYOBFile::MYOBFile(const Services& services, RunLog& log) : services_(services), log_(log) {
    if (!OpenMYOBFile())
        FileFolder.clear();
}

MYOBFile::MYOBFile(NoDialog, const Services& services, RunLog& log)
    : services_(services), log_(log) {}

MYOBFile::~MYOBFile() = default;

std::optional<ByteSource> MYOBFile::ReadFile(const std::string& path) {
    FileBytes read = ByteSource::FromPath(path);
    // Told as a damaged file is, with the file's name.
    if (read.unreadable)
        services_.messages->Show(std::filesystem::path(path).filename().string() + ": " +
                                 kNoPointersBlock);
    return std::move(read.bytes);
}

// The file object is returned even when nothing was opened; callers tell success by IsOpen() or a
// non-empty FileFolder, which holds the whole path.
std::shared_ptr<MYOBFile> MYOBFile::OpenPath(const std::string& path, const Services& services,
                                             RunLog& log) {
    std::shared_ptr<MYOBFile> file(new MYOBFile(NoDialog{}, services, log));
    auto bytes = file->ReadFile(path);
    if (!bytes)
        return file;
    file->FileName = std::filesystem::path(path).filename().string();
    file->FileFolder = path;
    if (!file->OpenBytes(std::move(*bytes)))
        file->FileFolder.clear();
    return file;
}

// The result of OpenBytes is dropped; IsOpen() reports it.
std::shared_ptr<MYOBFile> MYOBFile::OpenBuffer(std::string_view bytes, const Services& services,
                                               RunLog& log) {
    std::shared_ptr<MYOBFile> file(new MYOBFile(NoDialog{}, services, log));
    file->OpenBytes(ByteSource::FromBuffer(bytes));
    return file;
}

bool MYOBFile::OpenMYOBFile() {
    // Runs before FileMYOB so the dialog's one filter exists.
    MYOBFileTypes::_Initialize();
    auto chosen =
        services_.openDialog->ChooseFile("Select MYOB file", ".", {MYOBFileTypes::FileMYOB()});
    if (!chosen)
        return false;
    auto bytes = ReadFile(*chosen);
    if (!bytes)
        return false;
    FileName = std::filesystem::path(*chosen).filename().string();
    FileFolder = *chosen;
    return OpenBytes(std::move(*bytes));
}

bool MYOBFile::OpenBytes(ByteSource bytes) {
    FileIn = std::move(bytes);
    const std::int64_t length = FileIn.Length();
    fPosition(kByteCountOffset);
    // The stored count is the length minus one, so a 1,000-byte file stores 999 and FileSize
    // becomes 1000.
    FileSize = ReadPtr() + 1;
    if (FileSize != length)
        services_.messages->Show(kLengthMismatch);

    // The file pointers block follows the third FAFA mark; marks may overlap.
    int marks = 0;
    std::int64_t next = kMarkSearchStart + 2;
    std::uint8_t previous = FileIn.U8(kMarkSearchStart), current = FileIn.U8(kMarkSearchStart + 1);
    for (; next < length && marks < kMarksBeforeDirectory; ++next) {
        previous = current;
        current = FileIn.U8(next);
        marks += previous == kMarkByte && current == kMarkByte;
    }
    if (marks < kMarksBeforeDirectory) {
        services_.messages->Show(kNoPointersBlock);
        return false;
    }
    fPosition(next + kDirectoryAfterMark);

    // Each entry holds a dat pointer, two skipped bytes, a name ending in ".dat", an idx pointer,
    // two skipped bytes and a name ending in "idx"; a zero dat pointer ends the directory.
    std::vector<DirectoryEntry> entries;
    while (!AtEnd()) {
        std::int64_t datPointer = ReadPtr();
        if (datPointer == 0)
            break;
        fAdvance(kDirectoryGap);
        NameTail datName;
        std::uint8_t byte = 0;
        while (!datName.EndsWith(".dat")) {
            byte = ReadByte();
            if (!IsLetter(byte) && byte != '.')
                break;
            datName.Add(byte);
        }
        // A byte that is neither a letter nor a dot ends the whole walk, and the unfinished entry
        // is not added.
        if (!IsLetter(byte) && byte != '.')
            break;
        std::int64_t idxPointer = ReadPtr();
        entries.push_back({datPointer, idxPointer});
        fAdvance(kDirectoryGap);
        NameTail idxName;
        // No letter test here; the name runs until "idx" or the end of the bytes.
        while (!idxName.EndsWith("idx") && !AtEnd())
            idxName.Add(ReadByte());
        // An idx name of exactly "idx" may be followed by "dx", which belongs to it.
        std::int64_t afterName = position_;
        bool doubled = idxName.Length() == 3 && Lower(FileIn.U8(afterName)) == 'd' &&
                       Lower(FileIn.U8(afterName + 1)) == 'x';
        fPosition(doubled ? afterName + 2 : afterName);
    }

    // Master tables are built only after the walk because AddMasterTable moves position_, which
    // would lose the directory position.
    for (const DirectoryEntry& entry : entries)
        AddMasterTable(entry.datPointer, entry.idxPointer);
    if (MYOBTables.Empty()) {
        services_.messages->Show(kNoPointersBlock);
        return false;
    }
    opened_ = true;
    return true;
}

// At most 260 bytes are taken back from the dat header. With a 0 byte followed by "Cards.dat" just
// before datPointer, the result is "Cards", because the first ".dat" is removed without regard to
// case.
std::string MYOBFile::TableNameBefore(std::int64_t datPointer) const {
    // Back from the dat header to the nearest byte 0; blanks are dropped wherever
    // they stand. Before the start of the file every byte reads as 0.
    std::int64_t start = datPointer;
    while (start > datPointer - kTableNameMaxBytes && FileIn.U8(start - 1) != 0)
        --start;
    std::string bytes;
    for (std::int64_t offset = start; offset < datPointer; ++offset)
        if (!IsBlank(FileIn.U8(offset)))
            bytes += static_cast<char>(FileIn.U8(offset));
    return ReplaceFirstCaseBlind(Latin1ToUtf8(bytes), ".dat", "");
}

// Follows the dat header to the last-record and definitions pointers, then the definitions block
// to DefStartPos and DefEndPos, then the idx header to DataStart and IndexStart. It leaves
// position_ just past IndexStart.
void MYOBFile::AddMasterTable(std::int64_t datPointer, std::int64_t idxPointer) {
    auto table = std::make_shared<MYOBTable>(this);
    table->TableName = TableNameBefore(datPointer);
    fPosition(datPointer + kDatLastRecordPtr);
    table->LastRecordPtr = ReadPtr();
    fPosition(datPointer + kDatDefinitionsPtr);
    std::int64_t definitions = ReadPtr();
    fPosition(definitions + kDefsStartPos);
    table->DefStartPos = ReadPtr();
    fPosition(definitions + kDefsEndPos);
    table->DefEndPos = ReadPtr();
    fPosition(idxPointer + kIdxDataStart);
    table->DataStart = ReadPtr();
    fPosition(idxPointer + kIdxIndexStart);
    table->IndexStart = ReadPtr();
    // -1 means no record list position has been handed out yet.
    table->RecordListPtr = -1;
    MYOBTables.Set(table->TableName, table);
}

// readKind picks the width and the type, and the position moves by the width consumed. count
// matters only for unknown kinds, which copy count raw bytes.
ReadValue MYOBFile::fRead(std::int64_t count, int readKind) {
    const std::int64_t at = position_;
    auto advanced = [&](std::int64_t width, ReadValue value) {
        Advance(width);
        return value;
    };
    switch (readKind) {
    case 1:
        return advanced(1, FileIn.U8(at) != 0);
    case 2:
    case 17:
        return advanced(1, std::int64_t{FileIn.U8(at)});
    // A stored 123450 reads as 12.345.
    case 3: // the platform's currency: a 64-bit count of ten-thousandths
        return advanced(8, static_cast<double>(static_cast<std::int64_t>(FileIn.U64(at))) / 1e4);
    case 4:
        return advanced(8, FileIn.F64(at));
    case 5:
        // Kind 5 reads nothing and leaves the position where it is.
        return false; // a read of the bytes in memory never fails
    case 6:
        return advanced(2, std::int64_t{static_cast<std::int16_t>(FileIn.U16(at))});
    case 7:
        return advanced(4, std::int64_t{static_cast<std::int32_t>(FileIn.U32(at))});
    case 8:
        return advanced(8, static_cast<std::int64_t>(FileIn.U64(at)));
    case 9:
        return advanced(1, std::int64_t{static_cast<std::int8_t>(FileIn.U8(at))});
    case 10:
    case 15:
        return advanced(4, std::int64_t{FileIn.U32(at)});
    // A length-prefixed text: the first byte gives n, then n bytes follow. The position moves by
    // one plus the bytes actually copied.
    case 11: {
        std::string text;
        FileIn.CopyTo(at + 1, FileIn.U8(at), text);
        return advanced(1 + static_cast<std::int64_t>(text.size()), std::move(text));
    }
    case 12:
    case 14:
        return advanced(2, std::int64_t{FileIn.U16(at)});
    case 13:
        return advanced(4, static_cast<double>(FileIn.F32(at)));
    case 16:
        return advanced(8, FileIn.U64(at));
    default: {
        std::string bytes;
        FileIn.CopyTo(at, count, bytes);
        return advanced(static_cast<std::int64_t>(bytes.size()), std::move(bytes));
    }
    }
}

// Tries the starts position_ through position_ + 1000 and stops at the first match. A miss leaves
// position_ unchanged.
bool MYOBFile::fScanFor(std::uint32_t pattern) {
    for (int start = 0; start < kScanStarts; ++start) {
        std::int64_t at = ByteSource::Add(position_, start);
        if (FileIn.U32(at) == pattern) {
            position_ = at;
            return true;
        }
    }
    return false;
}

// True only for a one-character text that is an ASCII letter.
bool MYOBFile::isAtoZ(std::string_view text) {
    return text.size() == 1 && IsLetter(static_cast<std::uint8_t>(text.front()));
}

// Empty when the directory gave no table.
std::string MYOBFile::getTableNames() const {
    std::string names;
    for (const auto& [name, table] : MYOBTables) {
        names += name;
        names += '\n';
    }
    return names;
}

std::vector<std::string> MYOBFile::TableNames() const {
    std::vector<std::string> names;
    names.reserve(MYOBTables.Count());
    for (const auto& entry : MYOBTables)
        names.push_back(entry.first);
    return names;
}

} // namespace kv
