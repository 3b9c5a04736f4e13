/*
 * Keeps a conversion run to its own Korvane document: RefuseToReplace runs before a new document
 * is made, NarrowToMYOBFile runs after Korvane made it, and ExpectOpenDocument runs around each
 * import; the checks either throw RunStop or answer a reason.
 */
#include "bridge/RunDocument.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "app/RunStop.h"
#include "bridge/KorvaneApplication.h"
#include "platform/Descriptor.h"
#include "platform/Text.h"

namespace kv {

namespace {

const char* const kUseOpenFile = "tick \"Use currently open Korvane file\"";

// Owner-only when the MYOB file cannot be asked: never more open than it.
mode_t PermissionsOf(const std::filesystem::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? (status.st_mode & 0777) : 0;
}

std::string OpenFileProblem(int error) {
    return error == ELOOP ? "it is a link" : std::strerror(error);
}

} // namespace

void RefuseToReplace(const std::filesystem::path& path, const std::optional<RunDocument>& ours) {
    const std::optional<FileIdentity> found = IdentityAt(path);
    // The run goes on only when nothing is at the path, or when the file there is the very one
    // this run recorded at that same path; a same-named file of anyone else's, or the run's file
    // swapped for another, stops it.
    if (!found || (ours && ours->path == path.string() && ours->made == found))
        return;
    throw RunStop("`" + path.string() +
                      "` already exists: the run makes its Korvane file there and replaces "
                      "nothing it did not make, so it stopped and left it as it is. Move or "
                      "rename it, or " +
                      kUseOpenFile + " to convert into the document open in Korvane.",
                  "Stopped: the Korvane file already exists");
}

std::optional<std::string> NarrowToMYOBFile(const std::filesystem::path& document,
                                            const std::filesystem::path& myobFile) {
    // Korvane, working as the owner, keeps reading and writing its document.
    const mode_t allowed = PermissionsOf(myobFile) | S_IRUSR | S_IWUSR;
    // O_NONBLOCK keeps open from waiting on a FIFO placed there; the check for a regular file
    // below then refuses it.
    const Descriptor file(::open(document.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.IsOpen())
        return errno == ENOENT ? std::nullopt : std::optional(OpenFileProblem(errno));
    std::optional<std::string> problem;
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        problem = "it is not a file";
    else if ((status.st_mode & 07777 & ~allowed) != 0 &&
             ::fchmod(file.Get(), status.st_mode & allowed) != 0)
        problem = std::strerror(errno);
    return problem;
}

std::string OpenDocumentPath(KorvaneApplication& bridge) {
    return bridge.Evaluate("PlatformDocumentPath", true);
}

void ExpectOpenDocument(KorvaneApplication& bridge, const RunDocument& ours,
                        const std::string& when) {
    const std::string open = OpenDocumentPath(bridge);
    if (open == ours.path)
        return;
    // The message names what was open instead: its path, the error when Korvane's answer failed,
    // or none.
    const std::string found = !open.empty()       ? "`" + open + "`"
                              : bridge.Error != 0 ? "unknown (error " + DecimalText(bridge.Error) +
                                                        " " + bridge.ErrorString + ")"
                                                  : "none";
    throw RunStop("Run stopped " + when + ": Korvane's open document is " + found + ", not `" +
                      ours.path +
                      "`, the document this run imports into; another conversion may have "
                      "opened it. Nothing more is imported.",
                  "Stopped: Korvane opened another document");
}

} // namespace kv
