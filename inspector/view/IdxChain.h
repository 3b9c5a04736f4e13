#pragma once
// The IDX list: the chain of one table's index blocks from its IndexStart,
// each block with the offset of the next.

#include <cstddef>
#include <string>

#include "inspector/view/PeekRows.h"

namespace kv {
class MYOBFile;
class MYOBTable;
} // namespace kv

namespace kv::inspector {

struct IdxList {
    TextRows rows; // block offset, next block as eight digits and in decimal
    std::size_t count = 0;
};

// Follows the chain until a next offset of 0, or until it comes back to a block
// already listed (a damaged file), which then ends the list.
IdxList ReadIdxChain(const MYOBFile& file, const MYOBTable& table);

// "chacc: 3 index blocks"
std::string IdxLabel(const std::string& tableName, std::size_t count);

} // namespace kv::inspector
