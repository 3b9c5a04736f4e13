#pragma once
// A small MYOB file written for a test and opened as the App's file.

#include <filesystem>

#include "MyobWriter.h"
#include "app/App.h"
#include "reader/MYOBFile.h"

namespace kv::test {

// One table of one record: enough for a file the reader opens.
inline myobw::FileSpec SmallCompany() {
    myobw::Table table;
    table.name = "cards";
    table.fields = {myobw::Field::Id(), myobw::Field::Text("Name")};
    table.records = {myobw::Record{std::int64_t{1}, std::string("Clearwater Ltd")}};
    myobw::FileSpec spec;
    spec.tables.push_back(table);
    return spec;
}

inline void OpenCompanyFile(App& app, const std::filesystem::path& path,
                            const myobw::FileSpec& spec = SmallCompany()) {
    myobw::WriteFile(spec, path);
    app.TheMYOBFile = MYOBFile::OpenPath(path.string(), app.services, app);
}

} // namespace kv::test
