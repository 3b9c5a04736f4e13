#pragma once
// A set of texts compared as the document's text columns compare them
// (NoCase.h): A to Z as a to z, every other byte as it is. An import checks each
// row's codes and references against sets of hundreds of thousands of codes;
// they sit in one text and two arrays instead of a node each.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::standin {

class CodeSet {
  public:
    void Insert(std::string_view text);
    bool Contains(std::string_view text) const;

  private:
    struct Entry {
        std::uint32_t start, length; // in texts_
    };
    // The slot that holds the text, or the empty slot where it would go.
    std::size_t SlotOf(std::string_view folded, std::uint32_t hash) const;
    void Grow();

    std::string texts_; // every text, folded, one after another
    std::vector<Entry> entries_;
    // The text's hash above its entry number + 1: most texts that are not the
    // one looked for are passed over without reading them. 0 for an empty slot.
    std::vector<std::uint64_t> slots_;
    mutable std::string folded_;    // the text in hand, folded
    mutable std::string lastFound_; // as asked: runs of rows name one code
};

} // namespace kv::standin
