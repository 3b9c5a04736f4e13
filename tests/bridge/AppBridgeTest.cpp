// The import routine, the making of the Korvane file and the locale, driven
// through the application object against a Korvane that answers from the test.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/App.h"
#include "app/RunStop.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/MapLoaders.h"
#include "bridge/ResourcesFolder.h"
#include "platform/DateText.h"
#include "platform/KorvanePath.h"
#include "platform/SafeFiles.h"
#include "reader/MYOBFile.h"
#include "tests/support/FakeKorvane.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::FakeKorvane;
using test::FakeServices;
using test::ReadAll;
using test::TempFolder;

// An application whose MYOB file lies in a temp folder and whose Korvane has a
// file open there: Korvane reports the plug-ins folder once it holds
// "Import Maps", answers "version" with version, and each import with
// importError.
class AppBridgeTest : public ::testing::Test {
  protected:
    // Day-month-year order with '/' is why the balance date is sent as "30/06/2010".
    AppBridgeTest() : app(services.AsServices()) {
        SetDateLocale({DateOrder::DayMonthYear, '/'});
        UseMYOBFile(folder / "Books.myo");
        app.kv = std::make_shared<KorvaneApplication>(korvane, services);
        // The fake answers by event ID. "IMPO" imports reply with importError, "Locl" with locale
        // and "crel" with makeAnswer and makeError. "Eval" expressions are answered from the
        // fields, and any other event gets an empty reply.
        korvane->answer = [this](const EventRequest& request) {
            if (request.eventID == "IMPO")
                return EventReply{"", importError, ""};
            if (request.eventID == "Locl")
                return EventReply{locale, 0, ""};
            if (request.eventID == "crel")
                return EventReply{makeAnswer, makeError, ""};
            if (request.eventID != "Eval")
                return EventReply{};
            const std::string& expression = request.params.at(0).items.at(0).text;
            if (expression == "version")
                return EventReply{version, 0, ""};
            if (expression == "PlatformDocumentPath")
                return EventReply{openDocument, 0, ""};
            // The plug-ins path is reported only once "Import Maps" exists, converted to Korvane's
            // path form. Until then the answer is pluginsAnswer, which is empty by default, so
            // tests that never make the folder see none.
            if (expression == "CustomPluginsPath")
                return EventReply{fs::is_directory(plugins / "Import Maps")
                                      ? PosixToKorvanePath(plugins.string())
                                      : pluginsAnswer,
                                  0, ""};
            return EventReply{};
        };
    }

    void UseMYOBFile(const fs::path& path) {
        // An empty buffer opens no MYOB file. FileFolder is then set to the full file path, and
        // the parent of that path is where the Korvane file and plug-ins folder go.
        app.TheMYOBFile = MYOBFile::OpenBuffer("", app.services, app);
        app.TheMYOBFile->FileFolder = path.string();
        // An empty buffer is no MYOB file: forget what the reader said about it.
        services.messages.clear();
        app.LogTxt.clear();
        myobFolder = path.parent_path();
        plugins = myobFolder / "Korvane Custom Plug-Ins";
    }
    void MakePluginsFolder() const {
        fs::create_directories(plugins / "Scripts");
        fs::create_directories(plugins / "Import Maps");
    }
    // An import file holding "a<TAB>b", made as a step makes it.
    std::unique_ptr<ImportFile> WriteImportFile(const std::string& name) {
        // The file is closed so the import reads its finished contents.
        auto file = app.makeFile(name, "a,b");
        file->Close();
        return file;
    }
    // The returned pointers point into korvane->sent and stay valid only until it is cleared or
    // grows.
    std::vector<const EventRequest*> Sent(const char* eventID) const {
        std::vector<const EventRequest*> found;
        for (const EventRequest& request : korvane->sent)
            if (request.eventID == eventID)
                found.push_back(&request);
        return found;
    }

    TempFolder folder;
    FakeServices services;
    App app;
    std::shared_ptr<FakeKorvane> korvane = std::make_shared<FakeKorvane>();
    fs::path myobFolder;
    fs::path plugins;
    std::string pluginsAnswer;
    std::string openDocument;
    // Version "7.2" makes new Korvane files end in ".kvd7". The locale script answers "AU" by
    // default.
    std::string version = "7.2";
    std::string locale = "AU";
    std::string makeAnswer;
    std::int64_t makeError = 0;
    std::int64_t importError = 0;
};

// --- the import routine ----------------------------------------------------------

TEST_F(AppBridgeTest, MissingImportFileLogsOneLineAndDoesNothingElse) {
    // With the import file gone, KorvaneImport fails before sending any event or making the
    // plug-ins folder.
    const auto file = WriteImportFile("KVCards");
    fs::remove(file->Path());
    EXPECT_FALSE(app.KorvaneImport(*file, {"cardXfer", "map text"}));
    EXPECT_EQ(app.LogTxt, "Cannot locate file: " + file->Path() + "\n");
    EXPECT_TRUE(korvane->sent.empty());
    EXPECT_FALSE(fs::exists(plugins));
}

TEST_F(AppBridgeTest, ImportFileThatCouldNotBeWrittenWholeIsNotImported) {
    MakePluginsFolder();
    // Every write fails: no room left.
    ImportFile file("KVCards", "/dev/full", Descriptor(::open("/dev/full", O_WRONLY | O_CLOEXEC)));
    file.WriteRow({"a", "b"});
    file.Close();
    EXPECT_FALSE(app.KorvaneImport(file, {"cardXfer", "map text"}));
    EXPECT_EQ(app.LogTxt,
              "Could not write file: /dev/full: No space left on device; it was not imported\n");
    EXPECT_EQ(app.RunImports.tried, 1);
    EXPECT_EQ(app.RunImports.failed, 1);
    EXPECT_TRUE(korvane->sent.empty());
}

TEST_F(AppBridgeTest, ImportFileWritesItsMapAndImportsSilently) {
    MakePluginsFolder();
    const auto file = WriteImportFile("KVJnl");
    EXPECT_TRUE(app.KorvaneImport(*file, {"JnlXfer", "journal map"}));
    // The map is written as the given name plus ".impo" in Import Maps. The import event passes
    // the data file and that map name.
    EXPECT_EQ(ReadAll(plugins / "Import Maps" / "JnlXfer.impo"), "journal map");
    const auto imports = Sent("IMPO");
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0]->params,
              (std::vector<EventParam>{{"----", {EventItem::File(file->Path())}},
                                       {"UMAP", {EventItem::Text("JnlXfer.impo")}}}));
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(AppBridgeTest, StockXferMapIsWrittenUnderTheNameTheCallerGives) {
    MakePluginsFolder();
    app.KorvaneImport(*WriteImportFile("KVStock"), {"stockXfer", "stock map"});
    EXPECT_EQ(ReadAll(plugins / "Import Maps" / "stockXfer.impo"), "stock map");
    EXPECT_EQ(Sent("IMPO").at(0)->params.at(1).items.at(0).text, "stockXfer.impo");
}

TEST_F(AppBridgeTest, OneLineTextIsImportedAsDataWithoutAFile) {
    MakePluginsFolder();
    const std::string text = "StockAdj\t1-1300\t5-1000";
    // The fields are joined with tabs and sent as text data in place of a file.
    EXPECT_TRUE(app.KorvaneImport(OneLineText{{"StockAdj", "1-1300", "5-1000"}},
                                  {"StockAdjXfer", "adj map"}));
    const auto imports = Sent("IMPO");
    ASSERT_EQ(imports.size(), 1u);
    EXPECT_EQ(imports[0]->params,
              (std::vector<EventParam>{{"----", {EventItem::Text(text)}},
                                       {"UMAP", {EventItem::Text("StockAdjXfer.impo")}}}));
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(AppBridgeTest, BuiltInMapWritesNoMapFile) {
    // A built-in map is sent by its resource name, and no plug-ins folder is asked for or made, so
    // only the import event goes out.
    EXPECT_TRUE(app.KorvaneImport(*WriteImportFile("KVChoat"), AccountMap()));
    EXPECT_FALSE(fs::exists(plugins));
    ASSERT_EQ(korvane->sent.size(), 1u);
    EXPECT_EQ(Sent("IMPO").at(0)->params.at(1).items.at(0).text, ":/Account");
}

TEST_F(AppBridgeTest, FailedImportLogsTheErrorAndTheFirstLinesOfKorvanesLog) {
    MakePluginsFolder();
    // Korvane's own error log is appended to the run log after a blank line and is then deleted.
    std::ofstream(plugins / "Scripts" / "Scripted Import Error Log.txt")
        << "Row 2: no account 9-9999\nRow 3: journal does not balance\n";
    importError = 1006;
    EXPECT_FALSE(app.KorvaneImport(*WriteImportFile("KVJnl"), {"JnlXfer", "m"}));
    // The error line has the form: import name, map file name, the error code, two spaces and then
    // Korvane's message, which is empty here.
    EXPECT_EQ(app.LogTxt, "Import Error in KVJnl, with map JnlXfer.impo: 1006  \n"
                          "\nRow 2: no account 9-9999\nRow 3: journal does not balance\n");
    EXPECT_FALSE(fs::exists(plugins / "Scripts" / "Scripted Import Error Log.txt"));
}

TEST_F(AppBridgeTest, FailedImportWithoutALogAddsAnEmptyLine) {
    MakePluginsFolder();
    const std::string text = "Misc\t4-1000\t5-1000";
    korvane->answer = [inner = korvane->answer](const EventRequest& request) {
        if (request.eventID == "IMPO")
            return EventReply{"", kEventSendFailed, "AppleEvent send failed"};
        return inner(request);
    };
    EXPECT_FALSE(app.KorvaneImport(OneLineText{{"Misc", "4-1000", "5-1000"}}, BuildMap()));
    EXPECT_EQ(app.LogTxt,
              "Import Error in " + text + ", with map :/Build: -9999  AppleEvent send failed\n\n");
}

TEST_F(AppBridgeTest, ErrorLogOutOfReachIsNamedInTheRunLog) {
    // A plug-ins answer naming another machine's folder leaves Korvane's error log out of reach,
    // so the run log says so in place of its lines.
    pluginsAnswer = "server@host:Plug-Ins";
    importError = 1006;
    app.KorvaneImport(*WriteImportFile("KVCards"), BuildMap());
    EXPECT_EQ(app.LogTxt, "Import Error in KVCards, with map :/Build: 1006  \n"
                          "\n -- unable to determine error on client\n");
}

TEST_F(AppBridgeTest, MapThatCannotBeWrittenStopsTheImport) {
    // Korvane has no document: no plug-ins folder can be found or made.
    EXPECT_FALSE(app.KorvaneImport(*WriteImportFile("KVItems"), {"itemXfer", "m"}));
    EXPECT_EQ(app.LogTxt, "Import map creation failed: itemXfer\n");
    EXPECT_TRUE(Sent("IMPO").empty());
    EXPECT_EQ(services.messages.size(), 1u);
}

// --- the Korvane file ------------------------------------------------------------

TEST_F(AppBridgeTest, OpenKorvaneFileIsUsedAsItIs) {
    // Only the open document's path is asked for. The run keeps that path in KVDocument, with no
    // pause and no plug-ins folder.
    openDocument = "/home/user/Books.korvane";
    app.UseOpenKVFile = true;
    EXPECT_TRUE(app.MakeKVFile(Date(2024, 3, 15), "15/03/2024"));
    // Korvane is asked only which document the run keeps to.
    EXPECT_EQ(korvane->Expressions(), std::vector<std::string>{"PlatformDocumentPath"});
    EXPECT_EQ(korvane->sent.size(), 1u);
    ASSERT_TRUE(app.KVDocument);
    EXPECT_EQ(app.KVDocument->path, openDocument);
    EXPECT_FALSE(fs::exists(plugins));
    EXPECT_TRUE(services.pauses.empty());
}

TEST_F(AppBridgeTest, UsingTheOpenFileWhenNoneIsOpenStopsTheRun) {
    app.UseOpenKVFile = true;
    // Korvane answers no document path, so the run stops with a RunStop before any file-making
    // script is sent.
    EXPECT_THROW(app.MakeKVFile(Date(2024, 3, 15), "15/03/2024"), RunStop);
    EXPECT_TRUE(Sent("crel").empty());
}

TEST_F(AppBridgeTest, NewFileIsMadeBesideTheMYOBFileWithItsPluginsFolder) {
    // A Scripts folder already holding a user's file is kept as it is, while the other three
    // folders are made.
    fs::create_directories(plugins / "Scripts");
    std::ofstream(plugins / "Scripts" / "mine.txt") << "kept";
    EXPECT_TRUE(app.MakeKVFile(Date(2010, 6, 30), "31/05/2012"));
    for (const char* name : {"Import Maps", "Scripts", "Reports", "Forms"})
        EXPECT_TRUE(fs::is_directory(plugins / name)) << name;
    EXPECT_EQ(ReadAll(plugins / "Scripts" / "mine.txt"), "kept");
    const auto made = Sent("crel");
    ASSERT_EQ(made.size(), 1u);
    // The new document goes beside the MYOB file, named from Korvane's version. The balance date
    // is formatted from the first argument, and the second argument is passed through unchanged.
    EXPECT_EQ(
        made[0]->params,
        (std::vector<EventParam>{{"docu", {EventItem::File((myobFolder / "Books.kvd7").string())}},
                                 {"BALD", {EventItem::Text("30/06/2010")}},
                                 {"CPER", {EventItem::Text("31/05/2012")}}}));
    // Making the file is followed by a single pause of 2000.
    EXPECT_EQ(services.pauses, std::vector<int>{2000});
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(AppBridgeTest, FileNameFollowsTheMYOBNameAndKorvanesVersion) {
    struct Case {
        const char* myobName;
        const char* version;
        const char* expected;
    };
    // Versions below 8 give ".kvd" plus the major number and cut the name to 26 characters.
    // Version 8.0, 10.2 and an empty version give the whole name plus ".korvane". ".myo" is
    // dropped in either case, but ".dat" is kept.
    for (const Case& c : std::vector<Case>{
             {"Acme Trading Company Limited 2011.myo", "7.1", "Acme Trading Company Limit.kvd7"},
             {"Acme Trading Company Limited 2011.myo", "8.0",
              "Acme Trading Company Limited 2011.korvane"},
             {"Books.MYO", "6.5", "Books.kvd6"},
             {"Books.dat", "7", "Books.dat.kvd7"},
             {"Books.myo", "10.2", "Books.korvane"},
             {"Books.myo", "", "Books.korvane"},
             {"Caf\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
              "\xA9\xC3\xA9\xC3\xA9.myo",
              "7",
              "Caf\xC3\xA9 \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
              "\xA9\xC3\xA9.kvd7"},
         }) {
        UseMYOBFile(folder / c.myobName);
        version = c.version;
        // Clearing sent makes the first "crel" found this round's own.
        korvane->sent.clear();
        ASSERT_TRUE(app.MakeKVFile(Date(2024, 1, 1), "x")) << c.myobName;
        EXPECT_EQ(Sent("crel").at(0)->params.at(0).items.at(0).text, (folder / c.expected).string())
            << c.myobName << " " << c.version;
    }
}

TEST_F(AppBridgeTest, ScriptGetsThePlainPathWithBlanksAndBackslashes) {
    // A folder with blanks and a backslash, so the script must get the path unchanged.
    fs::create_directories(folder / "My Company \\ Co");
    UseMYOBFile(folder / "My Company \\ Co" / "Acme & Sons.myo");
    EXPECT_TRUE(app.MakeKVFile(Date(2024, 1, 1), "x"));
    EXPECT_EQ(Sent("crel").at(0)->params.at(0).items.at(0).text,
              (folder / "My Company \\ Co" / "Acme & Sons.kvd7").string());
}

TEST_F(AppBridgeTest, FailedScriptLogsOneLineAndTheFileDoesNotPassForMade) {
    // A script error logs the document path, the script's name and the error code. No pause
    // follows, because the file does not count as made.
    makeError = 1007;
    EXPECT_FALSE(app.MakeKVFile(Date(2024, 1, 1), "x"));
    const std::string path = (myobFolder / "Books.kvd7").string();
    EXPECT_EQ(app.LogTxt, "Error creating Korvane File `" + path +
                              "`: Script MakeKorvaneFile1.scpt failed: Korvane error 1007\n");
    EXPECT_TRUE(services.pauses.empty());
}

TEST_F(AppBridgeTest, MissingScriptIsAnErrorNotSuccess) {
    TempFolder empty;
    // An empty resources folder has no script, so making the file fails without sending "crel".
    // The override is reset so later tests use the normal folder.
    OverrideResourcesFolder(empty.Path());
    EXPECT_FALSE(app.MakeKVFile(Date(2024, 1, 1), "x"));
    OverrideResourcesFolder(std::nullopt);
    EXPECT_TRUE(app.LogTxt.starts_with("Error creating Korvane File `"));
    EXPECT_TRUE(Sent("crel").empty());
    EXPECT_TRUE(services.pauses.empty());
}

TEST_F(AppBridgeTest, LocaleIsTheFirstCharacterOfTheScriptsAnswer) {
    // The default answer "AU" gives "A". An empty answer gives an empty locale.
    app.GetKorvaneSettings();
    EXPECT_EQ(app.KVLocale, "A");
    locale = "";
    app.GetKorvaneSettings();
    EXPECT_EQ(app.KVLocale, "");
}

} // namespace
} // namespace kv
