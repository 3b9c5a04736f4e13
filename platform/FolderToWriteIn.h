#pragma once
// Whether the program may write in a folder: one whose files nobody else
// can change or swap. It is a folder owned by the user (the effective uid) or
// by root (root's, such as /tmp, are the system's own); where asked, private
// too: nobody else may add or remove files in it, unless it is sticky, as /tmp
// is. A link in its place is refused, or followed only when the user made it.
//
// A folder is judged on what was opened, and what is made or written in it
// goes through that descriptor (the *at() calls): a name swapped for a link
// after the check leads nowhere else. Every folder the program makes is made
// by MakeFolderToWriteIn, only the mode asked differing.

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/Descriptor.h"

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
    CannotMake, // error tells why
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

// A folder opened to write in, or the verdict that refused it.
struct OpenedFolder {
    Descriptor folder; // open only when the verdict is None
    FolderVerdict verdict;
    bool made = false; // by this call, where nothing had the name
};

// The folder name in parent (or at the path name, with AT_FDCWD), opened
// without following a link there, or through one as rule allows, and judged
// under rule on what was opened.
OpenedFolder OpenFolderToWriteIn(int parent, const char* name, FolderRule rule);

// The same, made first where nothing has the name: with mode less the umask,
// yet with the owner's bits of mode whatever the umask, so that a folder made
// to write in stays its owner's to use. Whatever already has the name is
// opened and judged as it is (made stays false); a folder made that cannot be
// opened or given its mode goes again (CannotMake).
OpenedFolder MakeFolderToWriteIn(int parent, const char* name, mode_t mode, FolderRule rule);

} // namespace kv
