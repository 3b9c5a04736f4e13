/*
 * Fills seven text cells per item from the alpha record the item names. The constructor keeps
 * those of fields 5 to 11 that the table has. Headings and SetTexts read just those fields and pad
 * the result to seven, so a short table, or no table at all, still fills the same seven cells,
 * with the missing ones empty.
 */
#include "convert/cards_items/AlphaTexts.h"

#include <algorithm>

#include "platform/Services.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv::cards_items {

namespace {
// The texts are the alpha fields 5 to 11.
constexpr std::int64_t kFirstTextField = 5;
} // namespace

AlphaTexts::AlphaTexts(RunLog& log, std::shared_ptr<MYOBTable> alpha) : alpha_(std::move(alpha)) {
    if (!alpha_)
        return;
    for (std::size_t i = 0; i < kAlphaTextCount; ++i) {
        const std::int64_t field = kFirstTextField + static_cast<std::int64_t>(i);
        // NumFields is the index of the last field. A table with NumFields 8 keeps fields 5 to 8,
        // four texts, and the log line reports 9 fields.
        if (field <= alpha_->NumFields)
            fields_.push_back(field);
    }
    if (fields_.size() < kAlphaTextCount)
        log.Log("The MYOB alpha table has only " + DecimalText(alpha_->NumFields + 1) +
                " fields: items are converted without the texts of the missing ones");
}

std::vector<std::string> AlphaTexts::Headings() const {
    std::vector<std::string> headings;
    if (alpha_)
        headings = alpha_->AppendFieldCells(0, fields_, true);
    headings.resize(kAlphaTextCount);
    return headings;
}

void AlphaTexts::SetTexts(std::int64_t alphaID, std::vector<std::string>& cells,
                          std::size_t first) {
    // The caller's cells must reach at least to first + 7.
    const auto at = cells.begin() + static_cast<std::ptrdiff_t>(first);
    // No record has an ID of 0 or below: their texts are empty without a look.
    if (!alpha_ || alphaID <= 0) {
        std::for_each(at, at + kAlphaTextCount, [](std::string& cell) { cell.clear(); });
        return;
    }
    std::vector<std::string> texts = alpha_->AppendFieldCells(alphaID, fields_, false);
    // Pads the texts of missing fields with empty ones, so all seven cells are always overwritten.
    texts.resize(kAlphaTextCount);
    std::move(texts.begin(), texts.end(), at);
}

} // namespace kv::cards_items
