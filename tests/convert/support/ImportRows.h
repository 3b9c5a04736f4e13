#pragma once
// Reading back what a step handed Korvane: an import file's or text's rows.

#include <string>
#include <vector>

namespace kv::test {

using Row = std::vector<std::string>;

// The rows of an import file or text: lines split at "\n", cells at tabs.
std::vector<Row> Rows(const std::string& data);

// Expects the rows one by one, naming the first that differs.
void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected);

} // namespace kv::test
