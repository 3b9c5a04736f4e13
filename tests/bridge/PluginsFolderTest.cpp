/*
 * Exercises the bridge's plug-ins folder handling against a fake Korvane that answers three Eval
 * expressions from fixture fields. makeCustomPlugins asks Korvane for its folder and, if none is
 * reported, builds one beside the open document. makeImportMap writes a map into that folder's
 * Import Maps, refusing links and files that are not the user's. getErrorLog reads the scripted
 * import log and deletes it. Each test sets fixture fields, calls the bridge, then checks the
 * files on disk, the expressions asked and the messages shown through the fake services.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bridge/KorvaneApplication.h"
#include "platform/KorvanePath.h"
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

// A Korvane with Books.kvd7 open in a temp folder: it reports the plug-ins folder
// once that folder holds "Import Maps", in its own path form.
class PluginsFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        korvane->answer = [this](const EventRequest& request) {
            // Each request is read as an Eval whose first parameter holds the expression text; any
            // other expression gets a default reply.
            const std::string& expression = request.params.at(0).items.at(0).text;
            if (expression == "CustomPluginsPath")
                return EventReply{ReportedPlugins(), 0, ""};
            if (expression == "PlatformDocumentPath")
                return EventReply{documentPath, 0, ""};
            if (expression == "documentName")
                return EventReply{documentName, 0, ""};
            return EventReply{};
        };
    }
    // A set reportedPath always wins. Otherwise the folder is reported only once it holds Import
    // Maps, in Korvane's path form with trailing appended, and as empty text before that.
    std::string ReportedPlugins() const {
        if (!reportedPath.empty())
            return reportedPath;
        return fs::is_directory(plugins / "Import Maps")
                   ? PosixToKorvanePath(plugins.string()) + trailing
                   : "";
    }
    // Makes the plug-ins folder with all four subfolders, for tests that start from a complete
    // folder.
    void MakeFullPluginsFolder() const {
        for (const char* name : {"Import Maps", "Scripts", "Reports", "Forms"})
            fs::create_directories(plugins / name);
    }
    // Binary mode, so a CRLF in the text reaches the file unchanged.
    void WriteLog(const std::string& text) const {
        std::ofstream(plugins / "Scripts" / "Scripted Import Error Log.txt", std::ios::binary)
            << text;
    }
    fs::path Log() const { return plugins / "Scripts" / "Scripted Import Error Log.txt"; }

    TempFolder folder;
    fs::path plugins = folder / "Korvane Custom Plug-Ins";
    // Puts the document in the temp folder, so a folder the bridge builds beside it lands there.
    std::string documentPath = (folder / "Books.kvd7").string();
    std::string documentName = "Books.kvd7";
    std::string reportedPath; // when set, Korvane reports this path
    std::string trailing;     // what Korvane puts after the folder's name
    std::shared_ptr<FakeKorvane> korvane = std::make_shared<FakeKorvane>();
    FakeServices services;
    KorvaneApplication app{korvane, services};
};

// With Import Maps already present, the first query is answered, so only one expression is asked
// and no other subfolder is made.
TEST_F(PluginsFolderTest, ReportedFolderIsAnsweredAndNothingIsMade) {
    fs::create_directories(plugins / "Import Maps");
    EXPECT_EQ(app.makeCustomPlugins(), PosixToKorvanePath(plugins.string()));
    EXPECT_EQ(korvane->Expressions(), std::vector<std::string>{"CustomPluginsPath"});
    EXPECT_FALSE(fs::exists(plugins / "Scripts"));
}

// Nothing is reported at first. The bridge asks for the document's path and name, builds the
// folder with four subfolders, then asks again and returns that answer; no message is shown.
TEST_F(PluginsFolderTest, FolderIsMadeBesideTheDocumentWithItsFourFolders) {
    EXPECT_EQ(app.makeCustomPlugins(), PosixToKorvanePath(plugins.string()));
    for (const char* name : {"Import Maps", "Scripts", "Reports", "Forms"})
        EXPECT_TRUE(fs::is_directory(plugins / name)) << name;
    EXPECT_EQ(korvane->Expressions(),
              (std::vector<std::string>{"CustomPluginsPath", "PlatformDocumentPath", "documentName",
                                        "CustomPluginsPath"}));
    EXPECT_TRUE(services.messages.empty());
}

// Missing subfolders are added without disturbing an existing one or the files in it.
TEST_F(PluginsFolderTest, ExistingFolderGetsOnlyItsMissingFolders) {
    fs::create_directories(plugins / "Scripts");
    std::ofstream(plugins / "Scripts" / "keep.txt") << "mine";
    app.makeCustomPlugins();
    EXPECT_TRUE(fs::is_directory(plugins / "Import Maps"));
    EXPECT_TRUE(fs::is_directory(plugins / "Reports"));
    EXPECT_EQ(ReadAll(plugins / "Scripts" / "keep.txt"), "mine");
}

// Each case fails to be a folder path followed by the document name: an empty path, a bare name,
// another file, and a name that only ends with the document name. Each case shows one message with
// the common prefix and makes no folder, either in the temp folder or relative to the working
// directory.
TEST_F(PluginsFolderTest, DocumentPathThatDoesNotEndWithItsNameMakesNothing) {
    struct Case {
        std::string path, name, message;
    };
    const std::string other = (folder / "Other.kvd7").string();
    for (const Case& c : std::vector<Case>{
             {"", "", "Korvane Custom Plug-Ins"},
             {"Books.kvd7", "Books.kvd7", "Korvane Custom Plug-Ins"},
             {other, "Books.kvd7", other + "\\\\"},
             {(folder / "XBooks.kvd7").string(), "Books.kvd7", ""},
         }) {
        documentPath = c.path;
        documentName = c.name;
        services.messages.clear();
        EXPECT_EQ(app.makeCustomPlugins(), "") << c.path;
        ASSERT_EQ(services.messages.size(), 1u) << c.path;
        EXPECT_TRUE(services.messages[0].starts_with(
            "Couldn't find Korvane Custom Plug-ins folder ." + c.message))
            << services.messages[0];
        EXPECT_FALSE(fs::exists(plugins)) << c.path;
        EXPECT_FALSE(fs::exists("Korvane Custom Plug-Ins")) << c.path;
    }
}

TEST_F(PluginsFolderTest, ImportMapGoesIntoImportMapsWithOneSeparator) {
    // Whether Korvane puts nothing or a colon after the folder name, the map lands in Import Maps,
    // so exactly one separator is used.
    for (const std::string end : {"", ":"}) {
        trailing = end;
        EXPECT_TRUE(app.makeImportMap("map text\r\n", "JnlXfer.impo", ""));
        EXPECT_EQ(ReadAll(plugins / "Import Maps" / "JnlXfer.impo"), "map text\r\n");
        // Removed so that the next pass can only pass by its own write.
        fs::remove(plugins / "Import Maps" / "JnlXfer.impo");
    }
}

// A shorter text written over a longer file leaves only the new text, so the old bytes do not
// survive past its end.
TEST_F(PluginsFolderTest, ImportMapIsReplacedWhole) {
    MakeFullPluginsFolder();
    std::ofstream(plugins / "Import Maps" / "cardXfer.impo") << "a much longer old text";
    EXPECT_TRUE(app.makeImportMap("new", "cardXfer.impo", ""));
    EXPECT_EQ(ReadAll(plugins / "Import Maps" / "cardXfer.impo"), "new");
}

// A map file is replaced only when it is the user's own: a link there, another
// user's file, an Import Maps folder that is a link or another user's are
// refused with the reason, and whatever they point at stays as it was.
TEST_F(PluginsFolderTest, ImportMapNeverGoesThroughALinkOrOverAnotherUsersFile) {
    // needsRoot marks cases that call chown, which only root can do. prepare alters the fresh
    // folder, and problem is the expected end of the message.
    struct Case {
        std::string what;
        bool needsRoot;
        std::function<void(const fs::path& maps, const fs::path& outside)> prepare;
        std::string problem;
    };
    const std::vector<Case> cases = {
        {"a link at the map's name", false,
         [](const fs::path& maps, const fs::path& outside) {
             fs::create_symlink(outside / "mine.txt", maps / "cardXfer.impo");
         },
         "cardXfer.impo is a link there, which is not replaced"},
        {"another user's file at the map's name", true,
         [](const fs::path& maps, const fs::path&) {
             std::ofstream(maps / "cardXfer.impo") << "theirs";
             // Gives the file to ids other than root's, so when the test runs as root the file
             // belongs to another user.
             EXPECT_EQ(::chown((maps / "cardXfer.impo").c_str(), 65534, 65534), 0);
         },
         "cardXfer.impo there is not a file of yours, which is not replaced"},
        {"Import Maps a link", false,
         [](const fs::path& maps, const fs::path& outside) {
             fs::remove(maps);
             fs::create_directory_symlink(outside, maps);
         },
         "is not a folder (a link is not followed)"},
        {"Import Maps another user's", true,
         [](const fs::path& maps, const fs::path&) {
             EXPECT_EQ(::chown(maps.c_str(), 65534, 65534), 0);
         },
         "belongs to another user"},
    };
    const fs::path maps = plugins / "Import Maps";
    const fs::path outside = folder / "outside";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only root can give a file to another user
        // Each case starts from a fresh plug-ins folder and an outside folder that holds only
        // mine.txt.
        fs::remove_all(plugins);
        fs::remove_all(outside);
        MakeFullPluginsFolder();
        fs::create_directory(outside);
        std::ofstream(outside / "mine.txt") << "the user's own";
        c.prepare(maps, outside);
        services.messages.clear();

        EXPECT_FALSE(app.makeImportMap("map text", "cardXfer.impo", ""));
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_TRUE(services.messages[0].starts_with("Couldn't make Import map "));
        EXPECT_TRUE(services.messages[0].ends_with(c.problem)) << services.messages[0];
        // The link target keeps its text and the outside folder gains no file, so nothing was
        // written through a link. The loop below checks that no file whose name starts with
        // .cardXfer.impo is left in Import Maps.
        EXPECT_EQ(ReadAll(outside / "mine.txt"), "the user's own");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
        for (const auto& entry : fs::directory_iterator(maps))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".cardXfer.impo"))
                << "the temporary file stays";
    }
}

// A map file that cannot be made says why, in the system's words.
TEST_F(PluginsFolderTest, AMapFileThatCannotBeMadeIsRefusedWithTheSystemsReason) {
    MakeFullPluginsFolder();
    // The Import Maps folder opens; a file of a name longer than any the file
    // system takes cannot be made in it, for root as for anyone.
    const std::string name = std::string(NAME_MAX, 'x') + ".impo";
    EXPECT_FALSE(app.makeImportMap("map text", name, ""));
    // The message gives the map's full Korvane path, then the name again followed by the system's
    // text for the error.
    EXPECT_EQ(services.messages,
              std::vector<std::string>{"Couldn't make Import map " +
                                       PosixToKorvanePath(plugins.string()) +
                                       ":Import Maps:" + name + ": " + name +
                                       " cannot be made there: " + std::strerror(ENAMETOOLONG)});
    // No partial file is left in the folder.
    EXPECT_TRUE(fs::is_empty(plugins / "Import Maps"));
}

// The plug-ins folder and its four folders are the user's alone; a link at the
// plug-ins folder's name is not followed, so nothing is made where it points.
TEST_F(PluginsFolderTest, FoldersAreMadeForTheUserAloneAndNeverThroughALink) {
    app.makeCustomPlugins();
    // Each folder is made with owner read, write and execute only.
    EXPECT_EQ(fs::status(plugins).permissions(), fs::perms::owner_all);
    for (const char* name : {"Import Maps", "Scripts", "Reports", "Forms"})
        EXPECT_EQ(fs::status(plugins / name).permissions(), fs::perms::owner_all) << name;

    fs::remove_all(plugins);
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(elsewhere);
    // With a link at the plug-ins folder's own name, the call returns empty text and the link's
    // target gains nothing.
    fs::create_directory_symlink(elsewhere, plugins);
    EXPECT_EQ(app.makeCustomPlugins(), "");
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(PluginsFolderTest, ImportMapIntoAGivenFolderAddsNoSeparator) {
    fs::create_directories(folder / "maps");
    // The given folder already ends with a colon, so the name is appended directly and Korvane is
    // never asked.
    const std::string maps = PosixToKorvanePath((folder / "maps").string()) + ":";
    EXPECT_TRUE(app.makeImportMap("t", "x.impo", maps));
    EXPECT_EQ(ReadAll(folder / "maps" / "x.impo"), "t");
    EXPECT_TRUE(korvane->sent.empty());
}

TEST_F(PluginsFolderTest, ImportMapFailsWithoutAPluginsFolder) {
    // An empty document path and name make the folder lookup fail, and the map is refused with
    // that lookup's message.
    documentPath = "";
    documentName = "";
    EXPECT_FALSE(app.makeImportMap("t", "JnlXfer.impo", ""));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].starts_with("Couldn't find Korvane Custom Plug-ins folder"));
}

TEST_F(PluginsFolderTest, ImportMapFailsWhenItsFolderCannotBeFound) {
    // The reported folder does not exist. The message is the map's full Korvane path with no
    // reason after it.
    reportedPath = PosixToKorvanePath((folder / "gone").string());
    EXPECT_FALSE(app.makeImportMap("t", "JnlXfer.impo", ""));
    EXPECT_EQ(services.messages,
              std::vector<std::string>{"Couldn't make Import map " + reportedPath +
                                       ":Import Maps:JnlXfer.impo"});
}

TEST_F(PluginsFolderTest, ErrorLogAnswersTheFirstLinesAndIsDeleted) {
    MakeFullPluginsFolder();
    std::string twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += "Problem " + std::to_string(i) + "\n";
    WriteLog(twenty);
    // The log's first lines come back, each preceded by a newline and with none after the last,
    // and the file is deleted.
    EXPECT_EQ(app.getErrorLog(8), "\nProblem 1\nProblem 2\nProblem 3\nProblem 4\nProblem 5\n"
                                  "Problem 6\nProblem 7\nProblem 8");
    EXPECT_FALSE(fs::exists(Log()));

    // CRLF counts as one line end. Zero lines gives empty text but still deletes the log, and a
    // missing log gives empty text.
    WriteLog("A\r\nB");
    EXPECT_EQ(app.getErrorLog(8), "\nA\nB");

    WriteLog("A\n");
    EXPECT_EQ(app.getErrorLog(0), "");
    EXPECT_FALSE(fs::exists(Log()));

    EXPECT_EQ(app.getErrorLog(8), "");
}

TEST_F(PluginsFolderTest, ErrorLogOutOfReachSaysSoAndIsLeftAlone) {
    MakeFullPluginsFolder();
    WriteLog("A\n");
    // With this reported path the log is not read. The note is returned and also set in
    // ErrorString, and the file is kept.
    reportedPath = "server@host:Plug-Ins";
    const std::string note = "\n -- unable to determine error on client";
    EXPECT_EQ(app.getErrorLog(8), note);
    EXPECT_EQ(app.ErrorString, note);
    EXPECT_TRUE(fs::exists(Log()));
}

} // namespace
} // namespace kv
