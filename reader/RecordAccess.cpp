// Record access of a table copy: the index walk, reads through the record list
// or by record ID, and the decoding of a record's fields on demand.

#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBLayout.h"

namespace kv {

using namespace layout;

namespace {
constexpr std::int64_t kPrefetchEntries = 8; // records asked for ahead of a walk
}

void MYOBTable::rewind(bool full) {
    if (!full) {
        RecordListPtr = -1;
        return;
    }
    ReadBlockHeader(IndexStart);
    currRecPtr = -1;
    PrevRecPtr = 0;
    PrevRecID = 0;
    RecordID = 0;
    RecordsReadInBlock = 0;
    blocksWalked_ = std::make_shared<std::unordered_set<std::int64_t>>();
    blocksWalked_->insert(IndexStart);
}

// Takes the link and entry count of the block at offset; the file is left at
// its first entry, which currIDX then names.
void MYOBTable::ReadBlockHeader(std::int64_t block) {
    MYOBFile& file = *ParentFile;
    file.fPosition(block);
    nextIDX = file.ReadPtr();
    file.fAdvance(4);
    RecordsInBlock = file.ReadByte();
    file.fAdvance(9);
    currIDX = file.GetPosition();
}

// True when the index block's header lies inside the real file.
bool MYOBTable::BlockInFile(std::int64_t block) const {
    return block + kBlockEntriesOffset <= ParentFile->RealFileLength();
}

void MYOBTable::LogWalkEnd() {
    std::string line = "Unexpected end of file " + TableName;
    ParentFile->runLog().Log(line);
    walkLines_.push_back(std::move(line));
}

// Notes a block the walk enters; false when the chain has come back to it.
bool MYOBTable::EnterBlock(std::int64_t block) {
    if (!blocksWalked_)
        blocksWalked_ = std::make_shared<std::unordered_set<std::int64_t>>();
    if (blocksWalked_->count(block) != 0)
        return false;
    if (blocksWalked_.use_count() > 1) // shared with a saved walk: go on with our own
        blocksWalked_ = std::make_shared<std::unordered_set<std::int64_t>>(*blocksWalked_);
    blocksWalked_->insert(block);
    return true;
}

std::int64_t MYOBTable::NextRecPtrX() {
    if (currIDX == 0 || IndexStart == 0)
        return 0;
    MYOBFile& file = *ParentFile;
    // An index that starts past the end of a cut file would read as empty: say so.
    if (RecordsReadInBlock == 0 && currRecPtr == -1 && !BlockInFile(IndexStart)) {
        LogWalkEnd();
        return 0;
    }
    file.fPosition(currIDX);
    currRecPtr = file.ReadPtr();
    PrevRecPtr = currRecPtr;
    ++RecordsReadInBlock;
    // The block is used up: enter the next one. A block with no entries yields
    // none; its successor is entered in turn.
    while (RecordsReadInBlock > RecordsInBlock) {
        if (nextIDX == 0)
            return 0;
        if (!EnterBlock(nextIDX)) {
            LogWalkEnd();
            return 0;
        }
        if (!BlockInFile(nextIDX)) {
            LogWalkEnd();
            return 0;
        }
        ReadBlockHeader(nextIDX);
        if (RecordsInBlock == 0)
            continue;
        currRecPtr = file.ReadPtr();
        if (currRecPtr == 0)
            return 0;
        RecordsReadInBlock = 1;
    }
    currIDX += kIndexEntrySize;
    // Records lie far apart in the file: ask for a later entry's record early.
    if (RecordsReadInBlock + kPrefetchEntries <= RecordsInBlock) {
        std::int64_t ahead = file.Bytes().U32(currIDX + kPrefetchEntries * kIndexEntrySize);
        file.Bytes().Prefetch(ahead);                         // its FAFA mark
        file.Bytes().Prefetch(ahead + kRecordDataOffset + 3); // its record ID
    }
    if (currRecPtr < 1 || currRecPtr == kBadRecordOffset) {
        LogWalkEnd();
        return 0;
    }
    file.fPosition(currRecPtr);
    if (file.ReadByte() != kMarkByte || file.ReadByte() != kMarkByte) {
        LogWalkEnd();
        return 0;
    }
    file.fPosition(currRecPtr + kRecordDataOffset);
    return currRecPtr + kRecordDataOffset;
}

bool MYOBTable::ReadRecord(bool byID, std::int64_t id) {
    if (byID && id < 0) {
        ++RecordListPtr;
        if (!RecordList || static_cast<std::int64_t>(RecordList->Count()) <= RecordListPtr)
            return false;
        PrevRecID = RecordID;
        auto position = static_cast<std::size_t>(RecordListPtr);
        if (position + kPrefetchEntries < RecordList->Count())
            ParentFile->Bytes().Prefetch(RecordList->ValueAt(position + kPrefetchEntries));
        currRecPtr = RecordList->ValueAt(position);
        ReadFieldsAt(currRecPtr);
        return true;
    }
    if (byID)
        return ReadRecordWithID(id);
    if (Fields.empty() || !hasFieldDetails_)
        return false; // no record ID to read, as the empty record list says
    std::int64_t p = NextRecPtrX();
    if (p < 1) {
        currIDX = 0;
        return false;
    }
    PrevRecID = RecordID;
    ReadFieldsAt(p);
    return true;
}

bool MYOBTable::ReadRecordWithID(std::int64_t id) {
    std::optional<std::int64_t> position =
        RecordList && id >= 0 ? RecordList->FindID(id) : std::nullopt;
    if (!position) {
        ParentFile->runLog().Append("Warning Only: Unexpected EOF for " + TableName +
                                    ": possible MYOB file corruption\n");
        // Never leave the previous record's values standing for the missing one.
        ClearFields();
        return false;
    }
    currRecPtr = *position;
    ReadFieldsAt(currRecPtr);
    return true;
}

void MYOBTable::gotoRecord(std::int64_t id) {
    // A negative ID names no record: it never reads the list's next one.
    ReadRecordWithID(id);
}

void MYOBTable::PrepareLayout() {
    layoutFor_ = Fields.size();
    fixedOffsets_.clear();
    std::int64_t offset = 0;
    for (const auto& field : Fields) {
        fixedOffsets_.push_back(offset);
        if (field->FieldType == kNulText)
            break;
        offset += field->ConsumedWidth(ParentFile->Bytes(), 0);
    }
    fixedCount_ = fixedOffsets_.size();
    fieldOffsets_.assign(Fields.size(), 0);
}

void MYOBTable::ReadFieldsAt(std::int64_t dataPosition) {
    ++readSerial_;
    if (layoutFor_ != Fields.size())
        PrepareLayout();
    recordPosition_ = dataPosition;
    if (Fields.empty()) {
        RecordID = 0;
        return;
    }
    walkedUpTo_ = fixedCount_ - 1;
    fieldOffsets_[walkedUpTo_] = dataPosition + fixedOffsets_[walkedUpTo_];

    MYOBField& recordID = *Fields[0];
    if (recordID.FieldType == kRecordIDCode && recordID.FieldLength == 4) {
        // The ID is its number: the text waits until someone looks at it.
        RecordID = ParentFile->Bytes().U32(dataPosition);
        ParentFile->fPosition(dataPosition + 4);
        return;
    }
    std::int64_t width = recordID.DecodeAt(ParentFile->Bytes(), dataPosition);
    recordID.shownRead_ = readSerial_;
    RecordID = IntegerValue(recordID.value_);
    ParentFile->fPosition(dataPosition + width);
}

void MYOBTable::ClearFields() {
    ++readSerial_;
    for (const auto& field : Fields) {
        field->value_.clear();
        field->valInt_ = 0;
        field->shownRead_ = readSerial_;
    }
    RecordID = 0;
}

std::int64_t MYOBTable::FieldOffset(std::size_t index) {
    if (index < fixedCount_)
        return recordPosition_ + fixedOffsets_[index];
    const ByteSource& bytes = ParentFile->Bytes();
    for (; walkedUpTo_ < index; ++walkedUpTo_) {
        std::int64_t at = fieldOffsets_[walkedUpTo_];
        fieldOffsets_[walkedUpTo_ + 1] = at + Fields[walkedUpTo_]->ConsumedWidth(bytes, at);
    }
    return fieldOffsets_[index];
}

void MYOBTable::Materialize(const MYOBField& field) {
    auto index = static_cast<std::size_t>(field.index_);
    field.shownRead_ = readSerial_;
    if (readSerial_ == 0 || index >= Fields.size() || Fields[index].get() != &field)
        return; // no record read yet: the field keeps its value
    const std::int64_t offset = FieldOffset(index);
    const std::int64_t width = field.DecodeAt(ParentFile->Bytes(), offset);
    // The decode measured the field: the next one's offset comes free.
    if (walkedUpTo_ == index && index + 1 < Fields.size()) {
        fieldOffsets_[index + 1] = offset + width;
        walkedUpTo_ = index + 1;
    }
}

} // namespace kv
