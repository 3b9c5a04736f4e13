#pragma once
// The small MYOB files the inspector's tests read: a sample company file made
// by the test-side writer, and raw byte files for the hex peek and FAFA scan.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "MyobWriter.h"
#include "platform/Services.h"
#include "reader/MYOBFile.h"
#include "tests/support/FakeServices.h"

namespace kv::test {

// chacc: five fields (the last a text), records 2, 3 and 5 spread over two
// index blocks of two entries; order: IDs 1, 4, 3, 6 (the export's filter);
// empty: no records; bare: no field definitions; single: one index block.
inline myobw::FileSpec SampleSpec() {
    using myobw::Field;
    using myobw::Record;
    myobw::FileSpec spec;

    myobw::Table chacc;
    chacc.name = "chacc";
    chacc.fields = {Field::Id(), Field::Text("Name", 31), Field::Money("Balance"),
                    Field::UInt16("Type"), Field::Text("Note")};
    chacc.records = {Record{2, "Cash", 10.5, 1, "first note"},
                     Record{3, "Bank", -12.3, 2, "second note"},
                     Record{5, "Loan", 0.0, 3, "third note"}};
    chacc.index.entriesPerBlock = 2;
    spec.tables.push_back(chacc);

    myobw::Table order;
    order.name = "order";
    order.fields = {Field::Id(), Field::Text("Name")};
    order.records = {Record{1, "one"}, Record{4, "four"}, Record{3, "three"}, Record{6, "six"}};
    spec.tables.push_back(order);

    myobw::Table empty;
    empty.name = "empty";
    empty.fields = {Field::Id(), Field::Text("Name")};
    spec.tables.push_back(empty);

    myobw::Table bare;
    bare.name = "bare";
    bare.fields = {Field::Id()};
    bare.records = {Record{7}};
    bare.definitions.kind = myobw::Definitions::Kind::NoReserved;
    spec.tables.push_back(bare);

    myobw::Table single;
    single.name = "single";
    single.fields = {Field::Id(), Field::Text("Name")};
    single.records = {Record{2, "only"}};
    spec.tables.push_back(single);
    return spec;
}

inline std::string AsText(const myobw::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A log the reader writes into.
class TextLog : public RunLog {
  public:
    void Log(const std::string& line) override { text += line + "\n"; }
    void Append(const std::string& more) override { text += more; }
    std::string text;
};

// Opens bytes as an MYOB file (in memory).
struct OpenedFile {
    explicit OpenedFile(const myobw::Bytes& bytes)
        : file(MYOBFile::OpenBuffer(AsText(bytes), services.AsServices(), log)) {}
    FakeServices services;
    TextLog log;
    std::shared_ptr<MYOBFile> file;
};

// Raw bytes whose first four hold the byte-count: the real length - 1 unless
// announced says otherwise.
inline myobw::Bytes RawFile(std::size_t length, std::optional<std::uint32_t> announced = {}) {
    myobw::Bytes bytes(length, 0);
    myobw::PutU32(bytes, 0, announced.value_or(static_cast<std::uint32_t>(length - 1)));
    return bytes;
}

// A fresh, empty folder under the system's temporary folder, one per process
// (the test cases run side by side).
inline std::filesystem::path FreshFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("kv-inspector-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kv::test
