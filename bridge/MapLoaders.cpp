/*
 * Each map accessor keeps a function-local static loader, built on its first call, so a resource
 * file is read at most once per program run and every later call returns the same ImportMap
 * reference.
 */
#include "bridge/MapLoaders.h"

#include "bridge/ResourcesFolder.h"

namespace kv {

MapLoader::MapLoader(std::string resourceName, std::string mapName)
    : resourceName_(std::move(resourceName)), map_{std::move(mapName), {}} {}

const ImportMap& MapLoader::Map() {
    // loaded is set before the read, so a missing or unreadable resource is never retried and the
    // map keeps the empty text for good.
    if (!loaded) {
        loaded = true;
        if (auto text = ReadResource(resourceName_))
            map_.text = std::move(*text);
    }
    return map_;
}

const ImportMap& JnlXfer() {
    static MapLoader loader("JnlXfer.impo", "JnlXfer");
    return loader.Map();
}

const ImportMap& cardXfer() {
    static MapLoader loader("cardXfer.impo", "cardXfer");
    return loader.Map();
}

const ImportMap& itemXfer() {
    static MapLoader loader("itemXfer.impo", "itemXfer");
    return loader.Map();
}

const ImportMap& StockAdjXfer() {
    static MapLoader loader("StockAdjXfer.impo", "StockAdjXfer");
    return loader.Map();
}

const ImportMap& StockXfer() {
    static MapLoader loader("StockXfer.impo", "stockXfer");
    return loader.Map();
}

const ImportMap& InvoiceXfer() {
    static MapLoader loader("InvoiceXfer.impo", "InvoiceXfer");
    return loader.Map();
}

const ImportMap& UnPresXfer() {
    static MapLoader loader("UnPresXfer.impo", "UnPresXfer");
    return loader.Map();
}

const ImportMap& OrderXfer() {
    static MapLoader loader("OrderXfer.impo", "OrderXfer");
    return loader.Map();
}

const ImportMap& AccountMap() {
    // No resource is read: the map carries only Korvane's name for it and no text.
    static const ImportMap map{":/Account", {}};
    return map;
}

const ImportMap& BuildMap() {
    static const ImportMap map{":/Build", {}};
    return map;
}

} // namespace kv
