#include "bridge/MapLoaders.h"

#include "bridge/ResourcesFolder.h"

namespace kv {

const std::string& MapLoader::Text() {
    if (!loaded) {
        loaded = true;
        if (auto text = ReadResource(resourceName_))
            permaText = std::move(*text);
    }
    return permaText;
}

std::string JnlXfer() {
    static MapLoader loader("JnlXfer.impo");
    return loader.Text();
}

std::string cardXfer() {
    static MapLoader loader("cardXfer.impo");
    return loader.Text();
}

std::string itemXfer() {
    static MapLoader loader("itemXfer.impo");
    return loader.Text();
}

std::string StockAdjXfer() {
    static MapLoader loader("StockAdjXfer.impo");
    return loader.Text();
}

std::string StockXfer() {
    static MapLoader loader("StockXfer.impo");
    return loader.Text();
}

std::string InvoiceXfer() {
    static MapLoader loader("InvoiceXfer.impo");
    return loader.Text();
}

std::string UnPresXfer() {
    static MapLoader loader("UnPresXfer.impo");
    return loader.Text();
}

std::string OrderXfer() {
    static MapLoader loader("OrderXfer.impo");
    return loader.Text();
}

} // namespace kv
