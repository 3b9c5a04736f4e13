#pragma once
// Imports rows into the open document through an import map, all or nothing:
// every row is checked against the document's rules inside one transaction,
// and one problem anywhere rolls the whole import back.

#include <string>
#include <string_view>
#include <vector>

#include "korvane_standin/ImportMap.h"
#include "korvane_standin/Sqlite.h"

namespace kv::standin {

struct ImportOutcome {
    // A person reads the first problems of a rejected import; listing every row
    // of a large file would take more memory than the file itself.
    static constexpr std::size_t kMostListed = 1000;

    std::size_t rows = 0; // rows imported (0 when rejected)
    // One line each, for the import error log: the first kMostListed, then a
    // line that counts the rest.
    std::vector<std::string> problems;
    std::size_t unlisted = 0;

    void Add(std::string problem);
    bool Accepted() const { return problems.empty(); }
};

// data: tab-separated lines ("\n" or "\r\n" line ends; empty lines are skipped).
ImportOutcome ImportRows(Database& document, const ImportMap& map, std::string_view data);

} // namespace kv::standin
