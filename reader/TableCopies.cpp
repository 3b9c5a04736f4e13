// Table copies: GetTable, clone, and the walk over the index blocks that fills
// a copy's record list. The first walk of a table is kept by its master table;
// later copies take it over, with the same record list, cursor and log lines.

#include "platform/Text.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBLayout.h"

namespace kv {

using namespace layout;

struct MYOBTable::WalkResult {
    std::shared_ptr<const RecordIndex> recordList;
    std::int64_t nextIDX, currIDX, currRecPtr, PrevRecPtr, RecordsReadInBlock, RecordsInBlock;
    std::shared_ptr<std::unordered_set<std::int64_t>> blocksWalked;
    std::vector<std::string> logLines;
    std::string recordIDValue; // field 0 as the walk left it
    std::int64_t recordIDValInt;
    std::int64_t endPosition; // the file's read position after the walk
};

MYOBTable::MYOBTable(MYOBFile* file) : ParentFile(file) {}

MYOBTable::~MYOBTable() {
    // Fields that callers still hold keep the value of the record read last.
    for (const auto& field : Fields) {
        if (field->owner_ != this)
            continue;
        (void)field->FieldValue();
        field->owner_ = nullptr;
        field->ownerReads_ = nullptr;
    }
}

std::shared_ptr<MYOBTable> MYOBFile::GetTable(const std::string& tableName) {
    LoadFieldNames(tableName);
    MYOBTable& master = *MYOBTables.Value(tableName);
    std::shared_ptr<MYOBTable> copy = master.clone();
    copy->fileOwner_ = weak_from_this().lock();
    if (master.walk_) {
        copy->AdoptWalk(*master.walk_);
    } else {
        copy->StashRecordIDs();
        if (!master.Fields.empty())
            master.walk_ = copy->SavedWalk();
    }
    return copy;
}

std::shared_ptr<MYOBTable> MYOBTable::clone() const {
    auto copy = std::make_shared<MYOBTable>(ParentFile);
    copy->currIDX = currIDX;
    copy->currRecPtr = currRecPtr;
    copy->DataStart = DataStart;
    copy->DefEndPos = DefEndPos;
    copy->DefStartPos = DefStartPos;
    copy->IndexStart = IndexStart;
    copy->LastRecordPtr = LastRecordPtr;
    copy->nextIDX = nextIDX;
    copy->NextRecPtr = NextRecPtr;
    copy->PrevRecID = PrevRecID;
    copy->PrevRecPtr = PrevRecPtr;
    copy->RecordsReadInBlock = RecordsReadInBlock;
    copy->RecordsInBlock = RecordsInBlock;
    copy->TableName = TableName;
    copy->NumFields = NumFields;
    copy->RecordID = RecordID;
    copy->hasFieldDetails_ = hasFieldDetails_;
    copy->blocksWalked_ = blocksWalked_;
    copy->fileOwner_ = fileOwner_;
    copy->Fields.reserve(Fields.size());
    for (const auto& field : Fields) {
        auto fieldCopy = field->clone();
        fieldCopy->index_ = static_cast<std::int64_t>(copy->Fields.size());
        fieldCopy->owner_ = copy.get();
        fieldCopy->ownerReads_ = &copy->readSerial_;
        copy->Fields.push_back(std::move(fieldCopy));
    }
    copy->RecordList = RecordList;
    copy->RecordListPtr = RecordListPtr;
    copy->rewind(false);
    return copy;
}

void MYOBTable::StashRecordIDs() {
    auto list = std::make_shared<RecordIndex>();
    walkLines_.clear();
    rewind(true);
    // Without field definitions (or without their lengths and types) there is no
    // record ID to key the list by: the list stays empty.
    if (Fields.empty() || !hasFieldDetails_) {
        RecordList = std::move(list);
        return;
    }
    MYOBField& recordID = *Fields[0];
    const ByteSource& bytes = ParentFile->Bytes();
    const bool plainNumber = recordID.FieldType == kRecordIDCode && recordID.FieldLength == 4;
    std::int64_t last = 0;
    for (std::int64_t p = NextRecPtrX(); p > 0; p = NextRecPtrX()) {
        last = p;
        if (plainNumber) {
            list->SetID(bytes.U32(p), p);
        } else {
            recordID.DecodeAt(bytes, p);
            list->Set(recordID.value_, p);
        }
    }
    if (last > 0) {
        recordID.DecodeAt(bytes, last);
        recordID.shownRead_ = readSerial_;
    }
    RecordList = std::move(list);
}

std::shared_ptr<const MYOBTable::WalkResult> MYOBTable::SavedWalk() const {
    const MYOBField* recordID = Fields.empty() ? nullptr : Fields[0].get();
    return std::make_shared<const WalkResult>(WalkResult{
        RecordList, nextIDX, currIDX, currRecPtr, PrevRecPtr, RecordsReadInBlock, RecordsInBlock,
        blocksWalked_, walkLines_, recordID ? recordID->FieldValue() : std::string(),
        recordID ? recordID->FieldValInt() : 0, ParentFile->GetPosition()});
}

void MYOBTable::AdoptWalk(const WalkResult& walk) {
    rewind(true);
    RecordList = walk.recordList;
    nextIDX = walk.nextIDX;
    currIDX = walk.currIDX;
    currRecPtr = walk.currRecPtr;
    PrevRecPtr = walk.PrevRecPtr;
    RecordsReadInBlock = walk.RecordsReadInBlock;
    RecordsInBlock = walk.RecordsInBlock;
    blocksWalked_ = walk.blocksWalked;
    walkLines_ = walk.logLines;
    for (const std::string& line : walkLines_)
        ParentFile->runLog().Log(line);
    if (!Fields.empty()) {
        Fields[0]->value_ = walk.recordIDValue;
        Fields[0]->valInt_ = walk.recordIDValInt;
        Fields[0]->shownRead_ = readSerial_;
    }
    ParentFile->fPosition(walk.endPosition);
}

} // namespace kv
