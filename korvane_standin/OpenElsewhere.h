#pragma once
// Whether another program holds a file open. SQLite takes no lock while a
// connection in rollback-journal mode sits idle, so only the descriptors that
// processes hold tell that one exists.

#include <filesystem>

namespace kv::standin {

// True when a process other than this one holds a descriptor of the file at
// path, opened by that path (links in it resolved). Processes whose
// descriptors this user may not see (another user's, unless this one is
// root) are not told of, nor a descriptor opened by another name of the file
// (a hard link).
bool OpenInAnotherProcess(const std::filesystem::path& path);

} // namespace kv::standin
