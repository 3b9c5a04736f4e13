#pragma once
// A running stand-in with one document, "Books.korvane", in a folder that has
// the custom plug-ins folder beside it; helpers to send requests and to read
// the document back with SQL.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "StandinProcess.h"
#include "StepFiles.h"
#include "platform/KorvaneRequests.h"

namespace kv::standin::test {

EventRequest Request(korvane::EventCode code, std::vector<EventParam> params = {});
EventParam TextParam(const char* keyword, std::string text);
EventParam FileParam(const char* keyword, std::string path);
// Makes a new document at path (or replaces the stand-in document there), its
// balance date 30 June 2009 and current period 31 July 2011 written in the
// stand-in's short date form.
EventRequest MakeDocumentRequest(const std::filesystem::path& path,
                                 const DateLocale& dateLocale = {});
EventRequest ImportFileRequest(const std::filesystem::path& file, const std::string& mapName);

class StandinTest : public ::testing::Test {
  protected:
    explicit StandinTest(kv::test::StandinOptions options = {});

    EventReply Send(const EventRequest& request);
    EventReply Eval(const std::string& expression);
    EventReply MakeDocument(const std::filesystem::path& path);
    // Writes the import file (or takes a one-line text when data holds no
    // newline and asText is set) and imports it with the map.
    EventReply ImportFile(const std::string& data, const std::string& mapName);
    EventReply ImportText(const std::string& data, const std::string& mapName);
    // Writes a map file into the Import Maps folder.
    void WriteMap(const std::string& fileName, const std::string& text);
    // Copies a shipped map into the Import Maps folder, as the program does.
    void InstallShippedMap(const std::string& resourceName, const std::string& mapName);
    // The first column of every row the query answers, as texts (NULL as "").
    std::vector<std::string> Column(const std::string& sql);
    // Every column of the first row the query answers, as texts (NULL as "NULL").
    std::vector<std::string> FirstRow(const std::string& sql);
    std::string Count(const std::string& table);
    std::vector<std::string> ErrorLog();

    DateLocale dateLocale_; // the stand-in's short date form
    std::unique_ptr<kv::test::StandinProcess> standin_;
    std::filesystem::path books_;    // the document's folder
    std::filesystem::path document_; // Books.korvane
    std::filesystem::path plugins_;  // Korvane Custom Plug-Ins
};

// A document that holds the books the step files refer to (BookImports), every
// shipped map in its Import Maps folder.
class BooksTest : public StandinTest {
  protected:
    explicit BooksTest(kv::test::StandinOptions options = {}) : StandinTest(std::move(options)) {}
    void SetUp() override { MakeBooks(); }
    // Makes the document anew with the books above.
    void MakeBooks();
    // Imports the header (when not empty) and the rows with the map.
    EventReply ImportRows(const std::string& header, const std::vector<Cells>& rows,
                          const std::string& map);
};

} // namespace kv::standin::test
