#pragma once
// A folder the stand-in writes its own files into beside a document (the
// custom plug-ins folder and its Scripts folder) may sit where other users
// can write, such as /tmp. Such a folder, or a link in its place, planted by
// another user would lead what the stand-in writes into files of theirs
// choosing: it is refused, and nothing is written through it.

#include <filesystem>

namespace kv::standin {

// Throws FileError unless the folder is one the user owns, or root does, and
// is no link but one the user made.
void CheckTrustedFolder(const std::filesystem::path& folder);

} // namespace kv::standin
