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

void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "row " << i;
}

} // namespace kv::test
