// The row builder: tab-terminated cells of chosen fields of one related record.

#include "reader/MYOBTable.h"

namespace kv {

std::string MYOBTable::AppendFields(std::int64_t recID, const std::vector<std::int64_t>& idx,
                                    bool headings) {
    auto fieldAt = [this](std::int64_t index) -> const MYOBField& {
        return *Fields.at(static_cast<std::size_t>(index));
    };
    std::string row;
    if (headings) {
        for (std::int64_t index : idx) {
            const MYOBField& field = fieldAt(index);
            std::string heading = TableName + "." + field.FieldName;
            row += heading;
            for (std::int64_t m = 2; m <= field.MultiLine; ++m)
                row += "\t" + heading + "." + std::to_string(m);
            row += '\t';
        }
        return row;
    }
    if (recID > 0)
        gotoRecord(recID);
    const bool found = recID != 0 && RecordID == recID;
    for (std::int64_t index : idx) {
        const MYOBField& field = fieldAt(index);
        if (found)
            row += field.FieldValue() + '\t';
        else
            row.append(static_cast<std::size_t>(field.MultiLine > 0 ? field.MultiLine : 1), '\t');
    }
    return row;
}

} // namespace kv
