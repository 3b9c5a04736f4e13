/*
 * Turns tab-separated import text into rows of cells and back, so tests can compare what a step
 * imported cell by cell. Rows reads the text with getline, so a final line end adds no empty row.
 */
#include "tests/convert/support/ImportRows.h"

#include <sstream>

#include <gtest/gtest.h>

#include "platform/Text.h"

namespace kv::test {

std::vector<Row> Rows(const std::string& data) {
    std::vector<Row> rows;
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(Split(line, "\t"));
    return rows;
}

std::string Line(const Row& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
        line += (i == 0 ? "" : "\t") + row[i];
    return line + "\n";
}

std::string FileText(const std::vector<Row>& rows) {
    std::string text;
    for (const Row& row : rows)
        text += Line(row);
    return text;
}

void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    // The ASSERT returns on a size mismatch, so the loop never indexes past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "row " << i;
}

} // namespace kv::test
