#include "convert/RelatedFields.h"

#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv {

namespace {

// "WWW", "WWW and Salutation", "Fax, Email and WWW".
std::string NameList(const std::vector<std::string_view>& names) {
    std::string list;
    for (std::size_t at = 0; at < names.size(); ++at)
        list += (at == 0 ? "" : at + 1 == names.size() ? " and " : ", ") + std::string(names[at]);
    return list;
}

// The fields are read by position: in a table without a field in the middle
// the later ones sit one place earlier, so the fields left empty are the
// listed ones past its last field, whatever names the file gives its fields.
std::string ShortTableLine(const std::string& tableName, std::int64_t fieldCount,
                           const std::string& columnsKind,
                           const std::vector<std::string_view>& missingNames) {
    const bool one = missingNames.size() == 1;
    const char* verb = one ? "is" : "are";
    return "The MYOB " + tableName + " table has only " + DecimalText(fieldCount) +
           " fields: the " + columnsKind + (one ? " column " : " columns ") +
           NameList(missingNames) + " " + verb + " read by position past its last field and " +
           verb + " left empty";
}

} // namespace

RelatedFields::RelatedFields(RunLog& log, std::shared_ptr<MYOBTable> table, std::string tableName,
                             const std::vector<ListedField>& listed, const std::string& columnsKind)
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
            log.Log(ShortTableLine(tableName, table_->NumFields + 1, columnsKind, missingNames));
    }
    headings_.insert(headings_.end(), missingHeadings.begin(), missingHeadings.end());
}

void RelatedFields::AppendCells(std::int64_t recordID, std::vector<std::string>& row) {
    if (table_)
        table_->AppendFieldCells(recordID, present_, false, row);
    row.resize(row.size() + missingCells_);
}

} // namespace kv
