#pragma once
// The folder a listening socket lives in. Whoever may change what it holds
// could put a listener of their own in the socket's place, so it must be the
// user's own.

#include <filesystem>

namespace kv {

// Makes the folder, owner only (0700), when it is missing, and the folders
// missing on the way to it as any program makes them. A folder that exists
// must belong to the user or to root and be closed to others' writes (or
// sticky, as /tmp is, so that nobody removes another's files). A link to a
// folder is taken only when the user owns the link and the folder it leads
// to, and that folder is the user's alone (mode 0700). Judged on the folder
// opened, without following a link first (FolderToWriteIn.h). Throws
// std::runtime_error saying why a folder is refused.
void PrepareSocketFolder(const std::filesystem::path& folder);

} // namespace kv
