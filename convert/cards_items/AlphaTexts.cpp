#include "convert/cards_items/AlphaTexts.h"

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

void AlphaTexts::AppendTexts(std::int64_t alphaID, std::vector<std::string>& cells) {
    const std::size_t first = cells.size();
    if (alpha_) {
        std::vector<std::string> texts = alpha_->AppendFieldCells(alphaID, fields_, false);
        for (std::string& text : texts)
            cells.push_back(std::move(text));
    }
    cells.resize(first + kAlphaTextCount);
}

} // namespace kv::cards_items
