#pragma once
// The import maps a step imports with. The eight map texts ship as resource
// files: each loader reads its file whole on its first call and keeps that
// text, or the empty text when the file could not be read, for the rest of
// the program. The two built-in maps are Korvane's own and have no text.

#include <string>

#include "bridge/ImportMap.h"

namespace kv {

// One map resource: marks itself loaded before reading, so the first call
// decides the text for good.
class MapLoader {
  public:
    MapLoader(std::string resourceName, std::string mapName);
    const ImportMap& Map();

  private:
    std::string resourceName_;
    ImportMap map_;
    bool loaded = false;
};

// Each map is named after its resource file, except StockXfer: "stockXfer".
const ImportMap& JnlXfer();
const ImportMap& cardXfer();
const ImportMap& itemXfer();
const ImportMap& StockAdjXfer();
const ImportMap& StockXfer();
const ImportMap& InvoiceXfer();
const ImportMap& UnPresXfer();
const ImportMap& OrderXfer();

// Korvane's built-in maps: ":/Account" for the chart of accounts, ":/Build"
// for build components.
const ImportMap& AccountMap();
const ImportMap& BuildMap();

} // namespace kv
