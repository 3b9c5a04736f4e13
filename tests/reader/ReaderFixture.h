/*
 * Gives every reader test one set of services whose message boxes, clock and open dialog are
 * recorders owned by the fixture. The run log is passed to each open separately. The Open
 * overloads form a chain: a Table becomes a FileSpec, the FileSpec is written to bytes by
 * myobw::WriteBytes, and OpenBuffer reads the file from a view of those bytes. After an action,
 * tests compare messages.shown and log.text with the text they expect. NumberedTable supplies the
 * standard four-field table that most tests start from.
 */
#pragma once
// What every reader test needs: services that record the message boxes, a run
// log that records its text, and an MYOB file written from a description.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MyobWriter.h"
#include "platform/Services.h"
#include "reader/MYOBFile.h"

namespace kv::testing {

class RecordedMessages : public MessageBoxes {
  public:
    void Show(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

class RecordedLog : public RunLog {
  public:
    // Log ends each line with a newline and Append does not, so tests compare log.text including
    // every "\n".
    void Log(const std::string& line) override { text += line + "\n"; }
    void Append(const std::string& more) override { text += more; }
    std::string text;
};

class FixedClock : public Clock {
  public:
    // Always returns the same time, so any output that depends on the clock is the same on every
    // run.
    Date Now() override { return Date(2024, 5, 17, 14, 30, 15); }
};

class PickedFile : public OpenDialog {
  public:
    // Records the title and the filter it was asked with, ignores the second argument, and returns
    // path. An empty path means the dialog was cancelled.
    std::optional<std::string> ChooseFile(const std::string& title, const std::string&,
                                          const std::vector<FileType>& filter) override {
        askedTitle = title;
        askedFilter = filter;
        return path;
    }
    std::optional<std::string> path;
    std::string askedTitle;
    std::vector<FileType> askedFilter;
};

class ReaderTest : public ::testing::Test {
  protected:
    // The recorders are declared before services, so they already exist when their addresses are
    // stored here, and they live as long as the fixture.
    ReaderTest() {
        services = DefaultServices();
        services.messages = &messages;
        services.clock = &clock;
        services.openDialog = &dialog;
    }

    std::shared_ptr<MYOBFile> Open(const myobw::Bytes& bytes) {
        return MYOBFile::OpenBuffer(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), services,
            log);
    }
    std::shared_ptr<MYOBFile> Open(const myobw::FileSpec& spec, myobw::Layout* layout = nullptr) {
        return Open(myobw::WriteBytes(spec, layout));
    }
    std::shared_ptr<MYOBFile> Open(const myobw::Table& table) {
        myobw::FileSpec spec;
        spec.tables.push_back(table);
        return Open(spec);
    }

    // Every record ID of a table copy, in the order ReadRecord hands them out.
    static std::vector<std::int64_t> ReadAllIDs(MYOBTable& table) {
        std::vector<std::int64_t> ids;
        while (table.ReadRecord(true, -1))
            ids.push_back(table.RecordID);
        return ids;
    }

    RecordedMessages messages;
    RecordedLog log;
    FixedClock clock;
    PickedFile dialog;
    Services services;
};

// A table of numbered records: RecordID, Name (text), Amount (money).
inline myobw::Table NumberedTable(const std::string& name, int count) {
    myobw::Table table;
    table.name = name;
    // Every record i holds ID i, "Name i", the amount i × 1.25 and Spare i × 10. For example,
    // record 2 is 2, "Name 2", 2.5 and 20, and tests rely on Spare being ten times the ID.
    table.fields = {myobw::Field::Id(), myobw::Field::Text("Name"), myobw::Field::Money("Amount"),
                    myobw::Field::UInt32("Spare")};
    for (int i = 1; i <= count; ++i)
        table.records.push_back(myobw::Record{std::int64_t{i}, "Name " + std::to_string(i),
                                              i * 1.25, std::int64_t{i * 10}});
    return table;
}

} // namespace kv::testing
