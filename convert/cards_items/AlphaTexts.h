#pragma once
// The seven free texts an item takes from its record of the MYOB table alpha.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {
class MYOBTable;
class RunLog;
} // namespace kv

namespace kv::cards_items {

inline constexpr std::size_t kAlphaTextCount = 7;

class AlphaTexts {
  public:
    // alpha may be null (the file has no such table): every text is then
    // empty. A table without all seven text fields gets one run-log line and
    // empty texts for the missing ones.
    AlphaTexts(RunLog& log, std::shared_ptr<MYOBTable> alpha);

    // The seven headings, "alpha." and each field's name.
    std::vector<std::string> Headings() const;
    // Puts the seven texts of alpha record alphaID into cells first to
    // first + 6: empty when it is 0 or not in the table.
    void SetTexts(std::int64_t alphaID, std::vector<std::string>& cells, std::size_t first);

  private:
    std::shared_ptr<MYOBTable> alpha_;
    std::vector<std::int64_t> fields_; // those of the seven the table has
};

} // namespace kv::cards_items
