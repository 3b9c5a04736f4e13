/*
 * Keeps the import-map file type in module state. Both getters stay empty until _Initialize runs,
 * and each further call appends another copy.
 */
#include "bridge/KVImportMaps.h"

namespace kv::KVImportMaps {

namespace {

std::optional<FileType> pImportMap;
std::vector<FileType> pAllFileTypes;

} // namespace

const std::optional<FileType>& ImportMap() {
    return pImportMap;
}

const std::vector<FileType>& AllFileTypes() {
    return pAllFileTypes;
}

void _Initialize() {
    pImportMap = FileType{"Import Map", {".impo"}};
    pAllFileTypes.push_back(*pImportMap);
}

} // namespace kv::KVImportMaps
