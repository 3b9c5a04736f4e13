#pragma once
// The MYOB data file a run works on. Everything the run writes lies beside it,
// so without an open file no such path is ever built: the typed error ends the
// step at the run's step boundary instead.

#include <filesystem>
#include <stdexcept>

namespace kv {

class App;

class NoMYOBFileError : public std::runtime_error {
  public:
    NoMYOBFileError() : std::runtime_error("no MYOB file is open") {}
};

// The MYOB data file's absolute path; NoMYOBFileError when no file is open.
std::filesystem::path MYOBFilePathOf(const App& app);

} // namespace kv
