#pragma once
// Reaching the MYOB tables the ledger steps read.

#include <memory>
#include <string>

namespace kv {
class App;
class MYOBTable;
} // namespace kv

namespace kv::ledger {

// A table copy, or nullptr after one run-log line naming the missing table and
// what the conversion does without it.
std::shared_ptr<MYOBTable> TableOrLog(App& app, const std::string& tableName,
                                      const std::string& consequence);

// The record ID of the record read last.
std::string RecordIdText(const MYOBTable& table);

} // namespace kv::ledger
