/*
 * Keeps the module's file types in a function-local static list that _Initialize fills once with
 * File/MYOB for ".myo". FileMYOB calls _Initialize first, so front() always has an element.
 */
#include "reader/MYOBFileTypes.h"

namespace kv::MYOBFileTypes {

namespace {
std::vector<FileType>& Types() {
    static std::vector<FileType> types;
    return types;
}
} // namespace

void _Initialize() {
    if (!Types().empty())
        return;
    Types().push_back(FileType{"File/MYOB", {".myo"}});
}

const FileType& FileMYOB() {
    _Initialize();
    return Types().front();
}

const std::vector<FileType>& AllFileTypes() {
    return Types();
}

} // namespace kv::MYOBFileTypes
