/*
 * Walks a table's index-block chain, reading the 32-bit next offset at each block and making one
 * list row per block.
 */
#include "inspector/view/IdxChain.h"

#include <unordered_set>

#include "inspector/view/PeekTexts.h"
#include "platform/Text.h"
#include "reader/MYOBFile.h"

namespace kv::inspector {

IdxList ReadIdxChain(const MYOBFile& file, const MYOBTable& table) {
    IdxList list;
    std::unordered_set<std::int64_t> listed;
    // insert().second is false for a block already seen, so a loop stops the walk; an IndexStart
    // of 0 gives an empty list.
    for (std::int64_t block = table.IndexStart; block > 0 && listed.insert(block).second;) {
        std::int64_t next = file.Bytes().U32(block);
        list.rows.Add({OffsetHex(block), EightDigitHex(next), DecimalText(next), ""});
        ++list.count;
        block = next;
    }
    return list;
}

std::string IdxLabel(const std::string& tableName, std::size_t count) {
    return tableName + ": " + DecimalText(static_cast<std::int64_t>(count)) + " index blocks";
}

} // namespace kv::inspector
