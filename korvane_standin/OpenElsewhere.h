#pragma once
// Whether another program holds a file open. SQLite takes no lock while a
// connection in rollback-journal mode sits idle, so only the descriptors that
// processes hold tell that one exists.

#include <filesystem>

#include "platform/FileIdentity.h"

namespace kv::standin {

// True when a process other than this one holds a descriptor of the file,
// opened by its name: the path with every link and "." or ".." resolved, as
// SQLite gives it. Processes whose descriptors this user may not see (another
// user's, unless this one is root) are not told of, nor a descriptor opened by
// another name of the file (a hard link).
bool OpenInAnotherProcess(const std::filesystem::path& name, const FileIdentity& file);

} // namespace kv::standin
