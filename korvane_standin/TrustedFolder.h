#pragma once
// A folder the stand-in writes its own files into beside a document (the
// custom plug-ins folder and its Scripts folder) may sit where other users
// can write, such as /tmp. Such a folder, or a link in its place, planted by
// another user would lead what the stand-in writes into files of theirs
// choosing: it is refused, and nothing is written through it. A folder is
// judged on what was opened, and what is made or written in it goes through
// that descriptor.

#include <filesystem>

#include "platform/Descriptor.h"

namespace kv::standin {

// The folder, opened: FileError unless it is one the user owns, or root
// does, and is no link but one the user made.
Descriptor OpenTrustedFolder(const std::filesystem::path& folder);

// The folder at path, inside the folder parent (opened as path's parent),
// made there when missing as any program makes one (0777 less the umask),
// and opened under the same rule.
Descriptor MakeTrustedFolder(int parent, const std::filesystem::path& path);

} // namespace kv::standin
