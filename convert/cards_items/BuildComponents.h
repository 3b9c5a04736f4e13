#pragma once
// Build components: the MYOB table auto lists the components of built items;
// Korvane gets them as product codes and quantities.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/OrderedDict.h"

namespace kv {
class ImportFile;
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::cards_items {

inline constexpr const char* kBuildFileName = "KVAuto";

// One component of a built item, as auto holds it: items record ID texts and
// the quantity text.
struct BuildLine {
    std::string item, component, quantity;
};

// The build list and the set of built items.
class BuildList {
  public:
    BuildList() = default;
    explicit BuildList(std::vector<BuildLine> lines);

    // Whether the item with this record ID is built from components.
    bool IsBuildItem(std::int64_t itemID) const;
    bool Empty() const { return lines_.empty(); }
    const std::vector<BuildLine>& Lines() const { return lines_; }

  private:
    std::vector<BuildLine> lines_;         // in reading order
    std::vector<std::int64_t> builtItems_; // their record IDs, sorted, each once
};

// Every auto record that names a built item and a component, in reading order.
BuildList ReadBuildList(MYOBTable& autoTable);

// One line per component (built item's code, quantity, component's code), the
// lines sorted by the built item's record ID text, so each built item's lines
// are together. A line whose built item or component has no product code is
// left out with a run-log line.
void WriteBuildComponents(RunLog& log, const BuildList& builds, const TextDict& prodIDX,
                          ImportFile& file);

} // namespace kv::cards_items
