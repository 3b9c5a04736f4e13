/*
 * Reads the auto table into a BuildList and writes it out as Korvane build component rows.
 * ReadBuildList keeps only the records that name both a built item and a component. BuildList also
 * keeps the distinct built-item IDs, sorted, for IsBuildItem. WriteBuildComponents maps record IDs
 * to product codes through prodIDX and groups the lines of each built item.
 */
#include "convert/cards_items/BuildComponents.h"

#include <algorithm>
#include <numeric>

#include "app/ImportFile.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::cards_items {

BuildList::BuildList(std::vector<BuildLine> lines) : lines_(std::move(lines)) {
    // Record IDs are decimal numbers: a sorted list of them is the quickest set.
    builtItems_.reserve(lines_.size());
    for (const BuildLine& line : lines_)
        builtItems_.push_back(IntegerValue(line.item));
    std::sort(builtItems_.begin(), builtItems_.end());
    // An item with three component lines appears here only once.
    builtItems_.erase(std::unique(builtItems_.begin(), builtItems_.end()), builtItems_.end());
}

bool BuildList::IsBuildItem(std::int64_t itemID) const {
    return std::binary_search(builtItems_.begin(), builtItems_.end(), itemID);
}

BuildList ReadBuildList(MYOBTable& autoTable) {
    auto item = autoTable.GetNamedFieldSet("Item");
    auto quantity = autoTable.GetNamedFieldSet("Quantity");
    auto component = autoTable.GetNamedFieldSet("Component");
    std::vector<BuildLine> lines;
    // A record ID of -1 makes each call read the next record in the list until none is left.
    while (autoTable.ReadRecord(true, -1))
        if (item->FieldValInt() > 0 && component->FieldValInt() > 0)
            lines.push_back({item->FieldValue(), component->FieldValue(), quantity->FieldValue()});
    return BuildList(std::move(lines));
}

void WriteBuildComponents(RunLog& log, const BuildList& builds, const TextDict& prodIDX,
                          ImportFile& file) {
    const std::vector<BuildLine>& lines = builds.Lines();
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    // Record IDs sort as texts ("12" before "9"); one item's lines keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return lines[a].item < lines[b].item; });

    const std::string* itemCode = nullptr;
    const std::string* previousItem = nullptr;
    for (std::size_t index : order) {
        const BuildLine& line = lines[index];
        // The item's code is looked up once for each run of its lines. The pointer into lines
        // stays valid because lines is not changed during the loop.
        if (!previousItem || line.item != *previousItem) {
            previousItem = &line.item;
            itemCode = prodIDX.Find(line.item);
        }
        const std::string* componentCode = prodIDX.Find(line.component);
        // A missing built item is logged once for each of its lines, not once per item.
        if (!itemCode) {
            log.Log("Build component left out: the built item with record ID " + line.item +
                    " is not in the MYOB items");
            continue;
        }
        if (!componentCode) {
            log.Log("Build component of " + *itemCode + " left out: the component with record ID " +
                    line.component + " is not in the MYOB items");
            continue;
        }
        // The cells are written in the order built item's code, quantity, component's code.
        file.WriteRow({*itemCode, line.quantity, *componentCode});
    }
}

} // namespace kv::cards_items
