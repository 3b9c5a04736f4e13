#pragma once
// The import map texts that ship as resource files. Each loader reads its file
// whole on its first call and keeps that text, or the empty text when the file
// could not be read, for the rest of the program.

#include <string>

namespace kv {

// One map resource: marks itself loaded before reading, so the first call
// decides the text for good.
class MapLoader {
  public:
    explicit MapLoader(std::string resourceName) : resourceName_(std::move(resourceName)) {}
    const std::string& Text();

  private:
    std::string resourceName_;
    std::string permaText;
    bool loaded = false;
};

// Callers pass the map name of the same name, except StockXfer: "stockXfer".
std::string JnlXfer();
std::string cardXfer();
std::string itemXfer();
std::string StockAdjXfer();
std::string StockXfer();
std::string InvoiceXfer();
std::string UnPresXfer();
std::string OrderXfer();

} // namespace kv
