#pragma once
// The fuzz targets' starting corpora: each writer fills its target's folder
// with the inputs it starts from.

#include <filesystem>
#include <string>
#include <string_view>

namespace kv::fuzz {

// MYOB files from the test-side writer: the sample company and small files
// with each damage the reader must survive.
void WriteReaderSeeds(const std::filesystem::path& folder);
// Frame bodies of the requests the program sends and of the stand-in's replies.
void WriteFrameSeeds(const std::filesystem::path& folder);
// The same as frames on a stream, one by one and all in a row.
void WriteFrameStreamSeeds(const std::filesystem::path& folder);
// The shipped maps.
void WriteMapSeeds(const std::filesystem::path& folder);
// For each map, a file the steps write that the books accept.
void WriteImportSeeds(const std::filesystem::path& folder);

// One seed: a file of these bytes in the folder.
void WriteSeed(const std::filesystem::path& folder, const std::string& name,
               std::string_view bytes);

} // namespace kv::fuzz
