// The row builder: cells of chosen fields of one related record, for a step to
// hand to the import file's row writer.

#include "reader/MYOBTable.h"

#include <algorithm>

namespace kv {

namespace {

// The cells a field fills: one, or MultiLine for a multi-line field.
std::size_t CellCount(const MYOBField& field) {
    return field.MultiLine > 0 ? static_cast<std::size_t>(field.MultiLine) : 1;
}

// A multi-line value as exactly count cells: the reader gives it count
// tab-separated parts; a value with another number of parts still fills only
// its own columns (missing parts empty, extra parts joined to the last with a
// blank, as the reader joins them).
void AppendParts(std::vector<std::string>& cells, const std::string& value, std::size_t count) {
    const std::size_t first = cells.size();
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = value.find('\t', start);
        if (tab == std::string::npos || cells.size() - first + 1 == count) {
            std::string rest = value.substr(start);
            std::replace(rest.begin(), rest.end(), '\t', ' ');
            cells.push_back(std::move(rest));
            break;
        }
        cells.push_back(value.substr(start, tab - start));
        start = tab + 1;
    }
    cells.resize(first + count);
}

} // namespace

std::vector<std::string> MYOBTable::AppendFieldCells(std::int64_t recID,
                                                     const std::vector<std::int64_t>& idx,
                                                     bool headings) {
    std::vector<std::string> cells;
    AppendFieldCells(recID, idx, headings, cells);
    return cells;
}

void MYOBTable::AppendFieldCells(std::int64_t recID, const std::vector<std::int64_t>& idx,
                                 bool headings, std::vector<std::string>& cells) {
    auto fieldAt = [this](std::int64_t index) -> const MYOBField& {
        return *Fields.at(static_cast<std::size_t>(index));
    };
    if (headings) {
        for (std::int64_t index : idx) {
            const MYOBField& field = fieldAt(index);
            const std::string heading = TableName + "." + field.FieldName;
            cells.push_back(heading);
            for (std::int64_t m = 2; m <= field.MultiLine; ++m)
                cells.push_back(heading + "." + std::to_string(m));
        }
        return;
    }
    if (recID > 0)
        gotoRecord(recID);
    const bool found = recID != 0 && RecordID == recID;
    for (std::int64_t index : idx) {
        const MYOBField& field = fieldAt(index);
        if (!found)
            cells.resize(cells.size() + CellCount(field));
        else if (field.MultiLine > 0)
            AppendParts(cells, field.FieldValue(), CellCount(field));
        else
            cells.push_back(field.FieldValue());
    }
}

std::string MYOBTable::AppendFields(std::int64_t recID, const std::vector<std::int64_t>& idx,
                                    bool headings) {
    std::string row;
    for (const std::string& cell : AppendFieldCells(recID, idx, headings))
        row += cell + '\t';
    return row;
}

} // namespace kv
