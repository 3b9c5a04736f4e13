#pragma once
// Reaching the MYOB tables a conversion step reads.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class App;
class MYOBTable;

// A table copy, or nullptr after the one run-log line "The MYOB file has no
// <table> table: <consequence>", where the consequence says what the
// conversion does without it.
std::shared_ptr<MYOBTable> TableOrLog(App& app, const std::string& tableName,
                                      const std::string& consequence);

// The record ID of the record read last, the key of every run index.
std::string RecordIdText(const MYOBTable& table);

// A reference field's text that names no record: "0", or the empty text of a
// field the file lacks (files from before currencies have no currency fields).
bool IsEmptyReference(std::string_view reference);

// Reads the record that a reference field's text names. False when it names
// none (an empty reference, or a record ID the record list lacks: the reader
// logs that one); the caller then takes no value from the table.
bool ReadReferencedRecord(MYOBTable& table, const std::string& reference);

// The names of the table's fields, field 0 first.
std::vector<std::string> FieldNames(const MYOBTable& table);

} // namespace kv
