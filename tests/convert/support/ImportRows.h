#pragma once
// Reading back what a step handed Korvane, an import file's or text's rows, and
// writing the text such rows make.

#include <string>
#include <vector>

namespace kv::test {

using Row = std::vector<std::string>;

// The rows of an import file or text: lines split at "\n", cells at tabs.
std::vector<Row> Rows(const std::string& data);

// A row's cells joined by tabs, with the line end.
std::string Line(const Row& row);
// The text of an import file: one line per row.
std::string FileText(const std::vector<Row>& rows);

// Expects the rows one by one, naming the first that differs.
void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected);

} // namespace kv::test
