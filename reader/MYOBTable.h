#pragma once
// One table of the MYOB file: a master table (one per directory entry, holds
// the field definitions, never read) or a table copy (from MYOBFile::GetTable:
// its own cursor, field objects and record list).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "reader/MYOBField.h"
#include "reader/RecordIndex.h"

namespace kv {

class MYOBFile;

class MYOBTable {
  public:
    explicit MYOBTable(MYOBFile* file);
    ~MYOBTable();
    MYOBTable(const MYOBTable&) = delete;
    MYOBTable& operator=(const MYOBTable&) = delete;

    std::string TableName;
    std::int64_t IndexStart = 0;    // first index block; 0: no index
    std::int64_t LastRecordPtr = 0; // from the dat header, shown by the inspector
    std::int64_t DefStartPos = 0;
    std::int64_t DefEndPos = 0;
    std::int64_t DataStart = 0; // from the idx header, shown by the inspector
    std::int64_t nextIDX = 0;   // index block after the current one; 0 after the last
    std::int64_t currIDX = 0;   // next index entry to take; 0 before and after the walk
    std::int64_t currRecPtr = 0;
    MYOBFile* ParentFile = nullptr;                 // outlives every table of it
    std::vector<std::shared_ptr<MYOBField>> Fields; // element 0 is the record ID
    std::int64_t PrevRecPtr = 0;
    std::int64_t RecordsReadInBlock = 0;
    std::int64_t PrevRecID = 0;
    std::int64_t NextRecPtr = 0;
    std::int64_t NumFields = -1; // index of the last field; -1 when none
    std::int64_t RecordID = 0;
    std::int64_t RecordsInBlock = 0;
    // The record list: record-ID text to data position; absent in a master table.
    std::shared_ptr<const RecordIndex> RecordList;
    std::int64_t RecordListPtr = -1; // position last handed out; -1 before the first

    // --- field definitions ---------------------------------------------------------
    void AddFieldName(const std::string& name);
    void SetFieldDetails(std::int64_t index, std::int64_t length, std::int64_t typeCode);
    // True once lengths and type codes have been read for the names.
    bool HasFieldDetails() const { return hasFieldDetails_; }
    void FileSpecificSettings();
    // The table's own field for the first of the ";"-separated names that exists;
    // otherwise a warning line and a stand-alone field that always reads "" and 0.
    std::shared_ptr<MYOBField> GetNamedFieldSet(const std::string& names);
    // FieldName of Fields[index]; std::out_of_range outside Fields.
    std::string GetNthFieldName(std::int64_t index) const;

    // --- record access -------------------------------------------------------------
    // One step of the index walk: the next record's data position, or 0.
    std::int64_t NextRecPtrX();
    // byID true, id < 0: the next record of the record list; byID true, id >= 0:
    // the record with that ID; byID false: the next record of the index walk.
    bool ReadRecord(bool byID, std::int64_t id);
    // full: restart the index walk; otherwise the walk through the record list.
    void rewind(bool full);
    void gotoRecord(std::int64_t id);
    std::shared_ptr<MYOBTable> clone() const;
    // Fills the record list by one walk over every index block.
    void StashRecordIDs();

    // --- row builder ---------------------------------------------------------------
    // The cells of the chosen fields (indexes into Fields, in cell order):
    // headings, the values of record recID, or empty cells when recID is 0 or
    // not in the record list. A multi-line field (MultiLine n > 0) fills n cells
    // in every mode, one per part of its value. Steps hand these cells to the
    // import file's row writer.
    std::vector<std::string> AppendFieldCells(std::int64_t recID,
                                              const std::vector<std::int64_t>& idx, bool headings);
    // The same cells added to the end of cells (a step's row in the making).
    void AppendFieldCells(std::int64_t recID, const std::vector<std::int64_t>& idx, bool headings,
                          std::vector<std::string>& cells);
    // The same cells as one text, each cell followed by a TAB.
    std::string AppendFields(std::int64_t recID, const std::vector<std::int64_t>& idx,
                             bool headings);

  private:
    friend class MYOBField;
    friend class MYOBFile;

    struct WalkResult; // what a finished walk left, kept by the master for later copies
    std::shared_ptr<const WalkResult> SavedWalk() const;
    void AdoptWalk(const WalkResult& walk);
    void LogWalkEnd();
    bool BlockInFile(std::int64_t block) const;
    bool EnterBlock(std::int64_t block);
    void ReadBlockHeader(std::int64_t block);
    // The record with that ID; a missing one (or a negative ID) empties every
    // field after the warning line.
    bool ReadRecordWithID(std::int64_t id);

    // A record read takes the record ID at once; each field's text and number
    // are decoded when first looked at, from offsets worked out on demand.
    void ReadFieldsAt(std::int64_t dataPosition);
    void ClearFields();
    void PrepareLayout();
    std::int64_t FieldOffset(std::size_t index);
    void Materialize(const MYOBField& field);

    // A table copy keeps its file open (when the file is shared-owned).
    std::shared_ptr<MYOBFile> fileOwner_;
    bool hasFieldDetails_ = false;
    // Index blocks entered by the walk, so a chain that comes back ends it;
    // shared with the master's saved walk until the walk goes on.
    std::shared_ptr<std::unordered_set<std::int64_t>> blocksWalked_;
    std::vector<std::string> walkLines_; // run-log lines of the last walk
    std::shared_ptr<const WalkResult> walk_;

    std::uint64_t readSerial_ = 0; // counts reads; a field shows the read it was decoded for
    std::int64_t recordPosition_ = 0;
    // Offsets of fields 0 .. fixedCount_ - 1 from the record's data position:
    // every field before them has a fixed width.
    std::vector<std::int64_t> fixedOffsets_;
    std::size_t fixedCount_ = 0;
    std::size_t layoutFor_ = static_cast<std::size_t>(-1); // Fields.size() the layout is for
    // Offsets of the later fields of the current record, known up to walkedUpTo_.
    std::vector<std::int64_t> fieldOffsets_;
    std::size_t walkedUpTo_ = 0;
};

} // namespace kv
