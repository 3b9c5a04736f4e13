/*
 * Moves a shared table copy through its records and gathers what a browser shows of the current
 * one. Choose installs the copy and reads its first record. Next and First step through the record
 * list, while JumpTo goes straight to a typed ID. FieldRows and Current read the fields and file
 * offsets as texts. Next, First, JumpTo, FieldRows and Current dereference table_ unchecked, so
 * Choose must come first.
 */
#include "inspector/view/TableBrowsing.h"

#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::inspector {

std::string FieldRowText(std::string_view name, std::int64_t typeCode, std::int64_t length) {
    return std::string(name) + ":  [" + DecimalText(typeCode) + ", " + DecimalText(length) + "]";
}

std::string RecordCountText(std::int64_t numFields, std::int64_t recordsInBlock) {
    return DecimalText(numFields) + " Fields; " + DecimalText(recordsInBlock) + " Records in Block";
}

void TableBrowsing::Choose(std::shared_ptr<MYOBTable> table) {
    table_ = std::move(table);
    First();
}

bool TableBrowsing::Next() {
    return table_->ReadRecord(true, -1);
}

void TableBrowsing::First() {
    // Rewinding alone loads no record; the ReadRecord after it fills the fields with the first
    // one.
    table_->rewind(false);
    table_->ReadRecord(true, -1);
}

TableBrowsing::Jump TableBrowsing::JumpTo(std::string_view typed) {
    std::int64_t id = IntegerValue(typed);
    if (id <= 0)
        return Jump::Ignored;
    // The key test takes the text as typed: "007" is not the key "7".
    if (!table_->RecordList || !table_->RecordList->HasKey(typed))
        return Jump::Missing;
    table_->gotoRecord(id);
    return Jump::Shown;
}

std::vector<std::string> TableBrowsing::FieldRows() const {
    std::vector<std::string> rows;
    for (const auto& field : table_->Fields)
        rows.push_back(FieldRowText(field->FieldName, field->FieldType, field->FieldLength));
    return rows;
}

RecordView TableBrowsing::Current() const {
    const MYOBTable& table = *table_;
    RecordView view{{},
                    {{{"sNxtIdx", table.nextIDX},
                      {"sCurrIDX", table.currIDX},
                      {"sCurrRecPtr", table.currRecPtr},
                      {"sDefStart", table.DefStartPos},
                      {"sDataStart", table.DataStart},
                      {"sLastRec", table.LastRecordPtr},
                      {"sIndexStart", table.IndexStart}}},
                    {},
                    RecordCountText(table.NumFields, table.RecordsInBlock)};
    // Values follow the order of Fields, so values[0] and recordID hold the same text.
    for (const auto& field : table.Fields)
        view.values.push_back(field->FieldValue());
    if (!table.Fields.empty())
        view.recordID = table.Fields.front()->FieldValue();
    return view;
}

} // namespace kv::inspector
