#pragma once
// The file type of import map files, declared once at start-up.

#include <optional>
#include <vector>

#include "platform/Services.h"

namespace kv::KVImportMaps {

// The "Import Map" type; nothing before _Initialize has run.
const std::optional<FileType>& ImportMap();
// Every file type this module declared.
const std::vector<FileType>& AllFileTypes();
void _Initialize();

} // namespace kv::KVImportMaps
