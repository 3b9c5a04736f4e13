#pragma once
// The file type of the MYOB data file, the only filter of the open dialog.

#include <vector>

#include "platform/Services.h"

namespace kv::MYOBFileTypes {

// Creates the File/MYOB type once; later calls change nothing.
void _Initialize();
// The File/MYOB type; _Initialize must have run.
const FileType& FileMYOB();
// Every file type of this module, in the order they were made.
const std::vector<FileType>& AllFileTypes();

} // namespace kv::MYOBFileTypes
