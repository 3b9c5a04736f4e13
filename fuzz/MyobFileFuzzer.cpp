// Opens any bytes as an MYOB file and reads everything a caller can reach:
// every table copy, every record by list, by index walk and by ID, every
// field's text, number and date, and the row builder. The sanitizers and the
// fuzzer's time limit catch reads outside the file, undefined behaviour and
// loops that do not end.
#include "platform/Services.h"
#include "reader/MYOBFile.h"
#include "reader/MYOBTable.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

class QuietMessages : public kv::MessageBoxes {
  public:
    void Show(const std::string&) override {}
};

class DiscardLog : public kv::RunLog {
  public:
    void Log(const std::string&) override {}
    void Append(const std::string&) override {}
};

// Touches every field of the record just read so each one is decoded.
std::size_t ReadFields(const kv::MYOBTable& table) {
    std::size_t sum = 0;
    for (const auto& field : table.Fields) {
        sum += field->FieldValue().size() + static_cast<std::size_t>(field->FieldValInt());
        sum += static_cast<std::size_t>(field->MYOBDate().Day());
    }
    return sum;
}

void ReadTable(kv::MYOBFile& file, const std::string& name) {
    std::shared_ptr<kv::MYOBTable> table = file.GetTable(name);
    volatile std::size_t sink = 0;
    std::vector<std::int64_t> ids;
    while (table->ReadRecord(true, -1)) {
        sink = sink + ReadFields(*table);
        if (ids.size() < 8)
            ids.push_back(table->RecordID);
    }
    // The walk through the index itself, as the inspector steps it.
    table->rewind(true);
    while (table->ReadRecord(false, 0))
        sink = sink + ReadFields(*table);
    // By ID: ones that exist, one that does not, and the row builder.
    ids.push_back(0x7FFFFFFF);
    std::vector<std::int64_t> every;
    for (std::int64_t i = 0; i <= table->NumFields; ++i)
        every.push_back(i);
    sink = sink + table->AppendFields(0, every, true).size();
    for (std::int64_t id : ids) {
        table->gotoRecord(id);
        sink = sink + ReadFields(*table);
        sink = sink + table->AppendFields(id, every, false).size();
    }
    sink = sink + table->GetNamedFieldSet("String1;Name")->FieldValue().size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietMessages messages;
    kv::Services services = kv::DefaultServices();
    services.messages = &messages;
    DiscardLog log;
    std::shared_ptr<kv::MYOBFile> file = kv::MYOBFile::OpenBuffer(
        std::string_view(reinterpret_cast<const char*>(data), size), services, log);
    if (!file || !file->IsOpen())
        return 0;
    volatile std::size_t sink = file->getTableNames().size();
    (void)sink;
    for (const std::string& name : file->TableNames())
        ReadTable(*file, name);
    return 0;
}
