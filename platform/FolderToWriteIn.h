#pragma once
// Whether the program may write in a folder: one whose files nobody else
// can change or swap. It is a folder owned by the user or by root (root's,
// such as /tmp, are the system's own); where asked, private too: nobody else
// may add or remove files in it, unless it is sticky, as /tmp is. A link in
// its place is refused, or followed only when the user made it.

#include <filesystem>
#include <sys/stat.h>
#include <sys/types.h>

namespace kv {

// How a link in a folder's place is taken.
enum class FolderLink {
    Refused,
    // The user's own link, led to a folder held to the same rule.
    UsersFollowed,
    // The user's own link, led only to a folder that is the user's alone
    // (mode 0700): one the user made for the purpose.
    UsersToOwnPrivateFolder,
};

struct FolderRule {
    FolderLink link = FolderLink::Refused;
    bool mustBePrivate = false;
};

enum class FolderFault {
    None,
    CannotLook, // error tells why
    NotAFolder,
    IsALink,
    LinkOfAnotherUser, // owner is the link's
    LinkLeadsNowhere,
    LinkCannotBeFollowed, // error tells why
    LinkToNotAFolder,
    LinkToAnotherUsersFolder,
    LinkToFolderNotPrivate,
    OfAnotherUser, // owner is the folder's
    NotPrivate,
};

struct FolderVerdict {
    FolderFault fault = FolderFault::None;
    uid_t owner = 0;
    int error = 0;
};

// The folder as looked at or opened, reached by no link.
FolderVerdict JudgeFolder(const struct stat& folder, bool mustBePrivate);
// What is at name in the folder parent (or at path), looked at without
// following a link first, under rule.
FolderVerdict JudgeFolderAt(int parent, const char* name, FolderRule rule);
FolderVerdict JudgeFolderAt(const std::filesystem::path& path, FolderRule rule);

} // namespace kv
