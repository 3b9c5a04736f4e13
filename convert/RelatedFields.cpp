#include "convert/RelatedFields.h"

#include "platform/Services.h"
#include "reader/MYOBTable.h"

namespace kv {

namespace {

std::string NameList(const std::vector<std::string_view>& names) {
    std::string list;
    for (std::string_view name : names)
        list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

} // namespace

RelatedFields::RelatedFields(RunLog& log, std::shared_ptr<MYOBTable> table, std::string tableName,
                             const std::vector<ListedField>& listed, const std::string& consequence)
    : table_(std::move(table)) {
    std::vector<std::string> missingHeadings;
    std::vector<std::string_view> missingNames;
    for (const ListedField& field : listed) {
        if (table_ && field.index <= table_->NumFields) {
            present_.push_back(field.index);
            continue;
        }
        const std::string heading = tableName + "." + std::string(field.name);
        missingHeadings.push_back(heading);
        for (std::int64_t part = 2; part <= field.cells; ++part)
            missingHeadings.push_back(heading + "." + std::to_string(part));
        missingCells_ += static_cast<std::size_t>(field.cells);
        missingNames.push_back(field.name);
    }
    if (table_) {
        headings_ = table_->AppendFieldCells(0, present_, true);
        if (!missingNames.empty())
            log.Log("The " + tableName + " table of the MYOB file has no " +
                    (missingNames.size() == 1 ? "field " : "fields ") + NameList(missingNames) +
                    ": " + consequence);
    }
    headings_.insert(headings_.end(), missingHeadings.begin(), missingHeadings.end());
}

void RelatedFields::AppendCells(std::int64_t recordID, std::vector<std::string>& row) {
    if (table_)
        table_->AppendFieldCells(recordID, present_, false, row);
    row.resize(row.size() + missingCells_);
}

} // namespace kv
