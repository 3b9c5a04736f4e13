#pragma once
// The Korvane document a conversion run imports into, and the checks that keep
// the run to it: no file the run did not make is replaced by a new document,
// the document is no more open than the MYOB file, and every import goes into
// that document and no other that Korvane may have opened meanwhile.

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/FileIdentity.h"

namespace kv {

class KorvaneApplication;

struct RunDocument {
    // The path as Korvane reports its open document.
    std::string path;
    // The file the run made there; none for a document the user chose.
    std::optional<FileIdentity> made;
};

// Throws RunStop, naming the file and what to do, when anything is at path
// (a document, another file, a link) other than the file this run made there.
void RefuseToReplace(const std::filesystem::path& path, const std::optional<RunDocument>& ours);

// Clears the document's permission bits that the MYOB file does not have (the
// owner keeps reading and writing it), without following a link. Nothing at
// the path is nothing to narrow. Answers the reason when it cannot.
std::optional<std::string> NarrowToMYOBFile(const std::filesystem::path& document,
                                            const std::filesystem::path& myobFile);

// Throws RunStop, naming both, when Korvane's open document is not the run's.
// when says where in the run ("before importing KVCards").
void ExpectOpenDocument(KorvaneApplication& bridge, const RunDocument& ours,
                        const std::string& when);

// Korvane's open document, as its path; empty when none is open.
std::string OpenDocumentPath(KorvaneApplication& bridge);

} // namespace kv
