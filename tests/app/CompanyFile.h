#pragma once
// A small MYOB file written for a test and opened as the App's file.

#include <filesystem>

#include "MyobWriter.h"
#include "app/App.h"
#include "reader/MYOBFile.h"
#include "tests/support/company/Company.h"

namespace kv::test {

// The ledger tables with one account: enough for a file the reader opens.
inline myobw::FileSpec SmallCompany() {
    return CompanyFile({.accounts = {{.id = 1, .number = 1110, .name = "Cheque Account"}}});
}

inline void OpenCompanyFile(App& app, const std::filesystem::path& path,
                            const myobw::FileSpec& spec = SmallCompany()) {
    myobw::WriteFile(spec, path);
    app.TheMYOBFile = MYOBFile::OpenPath(path.string(), app.services, app);
}

} // namespace kv::test
