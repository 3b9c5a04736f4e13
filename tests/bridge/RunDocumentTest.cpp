// The Korvane document a run imports into, against the stand-in: the run
// replaces no file it did not make, keeps the document as private as the
// MYOB file, imports into no other document that Korvane opened meanwhile,
// and logs why Korvane could not make the document.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "StandinProcess.h"
#include "app/App.h"
#include "app/RunStop.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/MapLoaders.h"
#include "bridge/RunDocument.h"
#include "platform/DateText.h"
#include "platform/KorvaneRequests.h"
#include "reader/MYOBFile.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;

constexpr const char* kChartHeader =
    "acctCode\tname\ttype\tdeptgroup\ttaxcode\tcat\tPL\tAcctsCode\t"
    "cat2\tcat3\tcat4\tbankacctnum\tcolour\tcomments\tisheader(0/1)";

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Passes every request on; once an import has been answered, the test acts
// (another program opens its document) before the next request goes.
class AfterTheImport : public RequestTransport {
  public:
    AfterTheImport(std::shared_ptr<RequestTransport> korvane, std::function<void()> then)
        : korvane_(std::move(korvane)), then_(std::move(then)) {}
    EventReply Send(const EventRequest& request, ReplyWait wait) override {
        EventReply reply = korvane_->Send(request, wait);
        if (request.eventID == "IMPO" && then_)
            std::exchange(then_, nullptr)();
        return reply;
    }

  private:
    std::shared_ptr<RequestTransport> korvane_;
    std::function<void()> then_;
};

// A status label that keeps the last text.
class Label : public StatusLabel {
  public:
    void SetText(const std::string& value) override { text = value; }
    void Repaint() override {}
    std::string text;
};

// One converter: its MYOB file (with the mode given) and its own connection to
// the stand-in.
struct Converter {
    Converter(const test::StandinProcess& standin, const fs::path& myobFile, fs::perms mode,
              std::shared_ptr<RequestTransport> transport = nullptr)
        : app(services.AsServices()) {
        fs::create_directories(myobFile.parent_path());
        WriteText(myobFile, "MYOB");
        fs::permissions(myobFile, mode);
        app.TheMYOBFile = MYOBFile::OpenBuffer("", app.services, app);
        app.TheMYOBFile->FileFolder = myobFile.string();
        // An empty buffer is no MYOB file: forget what the reader said about it.
        services.messages.clear();
        app.LogTxt.clear();
        app.kv = std::make_shared<KorvaneApplication>(
            transport ? std::move(transport) : standin.Transport(), services);
    }
    bool Make() { return app.MakeKVFile(Date(2010, 6, 30), "31/05/2012"); }
    // A run of the tax-code step, whatever the test puts between, and the chart import.
    void Run(const std::function<void()>& between) {
        app.runSteps = {ConversionSteps().front(),
                        {"between", "between",
                         [&](App&, StatusLabel&) {
                             between();
                             return true;
                         }},
                        {"import", "ImportChart", [](App& a, StatusLabel&) {
                             auto chart = a.makeFile("KVChoat", kChartHeader);
                             chart->WriteLine(
                                 "1-1100\tCheque Account\tBK\t\t*\t\t\t\t\t\t\t\t\t\t0");
                             chart->Close();
                             a.KorvaneImport(*chart, AccountMap());
                             return true;
                         }}};
        app.ProcessAll(label);
    }

    test::FakeServices services;
    App app;
    Label label;
};

test::StandinOptions Korvane8() {
    test::StandinOptions options;
    options.version = "8.0";
    return options;
}

class RunDocumentTest : public ::testing::Test {
  protected:
    RunDocumentTest() : standin(Korvane8()) { SetDateLocale({DateOrder::DayMonthYear, '/'}); }

    fs::path Myob(const std::string& folder) const {
        return standin.Folder() / folder / "Books.myo";
    }
    static fs::path DocumentOf(const fs::path& myobFile) {
        return myobFile.parent_path() / "Books.korvane";
    }

    test::StandinProcess standin;
};

// --- something already at the new document's path --------------------------------

// What lies at the path, as a test can compare it before and after.
std::string StateOf(const fs::path& path) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error)))
        return "link to " + fs::read_symlink(path).string() + ": " + ReadAll(path);
    return ReadAll(path);
}

TEST_F(RunDocumentTest, SomethingAtTheNewDocumentsPathStaysAsItIsAndStopsTheRun) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& document)> put;
    };
    const std::vector<Case> cases = {
        {"a Korvane document of the user's",
         [this](const fs::path& document) {
             // Made by an earlier run of the same MYOB file.
             Converter earlier(standin, document.parent_path() / "Books.myo", fs::perms(0644));
             ASSERT_TRUE(earlier.Make());
         }},
        {"a file that is not one",
         [](const fs::path& document) { WriteText(document, "my own notes"); }},
        {"a link to a file of the user's",
         [](const fs::path& document) {
             WriteText(document.parent_path() / "elsewhere.txt", "kept");
             fs::create_symlink("elsewhere.txt", document);
         }},
        {"a link to nothing",
         [](const fs::path& document) { fs::create_symlink("nowhere.korvane", document); }},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path myob = Myob("case" + std::to_string(++folder));
        const fs::path document = DocumentOf(myob);
        fs::create_directories(document.parent_path());
        c.put(document);
        const std::string before = StateOf(document);
        // The refused run makes nothing beside the MYOB file, its plug-ins folder neither.
        const fs::path plugins = document.parent_path() / korvane::kCustomPluginsFolder;
        const bool pluginsBefore = fs::exists(plugins);

        Converter converter(standin, myob, fs::perms(0644));
        const std::size_t mark = standin.Requests().size();
        converter.Run([] {});

        EXPECT_EQ(converter.app.LogTxt,
                  "`" + document.string() +
                      "` already exists: the run makes its Korvane file there and replaces "
                      "nothing it did not make, so it stopped and left it as it is. Move or "
                      "rename it, or tick \"Use currently open Korvane file\" to convert into "
                      "the document open in Korvane.\n");
        EXPECT_EQ(converter.label.text, "Stopped: the Korvane file already exists");
        EXPECT_EQ(standin.CountRequests("aevt/crel", mark), 0u);
        EXPECT_EQ(StateOf(document), before);
        EXPECT_FALSE(fs::exists(document.parent_path() / "nowhere.korvane"));
        EXPECT_EQ(fs::exists(plugins), pluginsBefore);
    }
}

TEST_F(RunDocumentTest, TheRunRemakesItsOwnDocumentButNotOneThatTookItsPlace) {
    Converter converter(standin, Myob("books"), fs::perms(0644));
    const fs::path document = DocumentOf(Myob("books"));
    ASSERT_TRUE(converter.Make());
    // The chart step makes it again at the same path.
    ASSERT_TRUE(converter.Make()) << converter.app.LogTxt;

    fs::rename(document, document.parent_path() / "moved.korvane");
    WriteText(document, "put there meanwhile");
    EXPECT_THROW(converter.Make(), RunStop);
    EXPECT_EQ(ReadAll(document), "put there meanwhile");
}

// --- the document's permissions ----------------------------------------------------

TEST_F(RunDocumentTest, TheDocumentIsNoMoreOpenThanTheMYOBFile) {
    struct Case {
        fs::perms myob;
        fs::perms mostOpen; // the document's bits lie within these
    };
    for (const Case& c : std::vector<Case>{{fs::perms(0600), fs::perms(0600)},
                                           {fs::perms(0640), fs::perms(0640)},
                                           {fs::perms(0644), fs::perms(0644)}}) {
        SCOPED_TRACE(static_cast<int>(c.myob));
        const fs::path myob = Myob("mode" + std::to_string(static_cast<int>(c.myob)));
        Converter converter(standin, myob, c.myob);
        // Both makes of a run: the tax-code step's and the chart step's.
        for (int make = 0; make < 2; ++make) {
            ASSERT_TRUE(converter.Make()) << converter.app.LogTxt;
            const fs::perms mode = fs::status(DocumentOf(myob)).permissions();
            EXPECT_EQ(mode & ~c.mostOpen, fs::perms::none) << static_cast<int>(mode);
            EXPECT_EQ(mode & fs::perms(0600), fs::perms(0600)) << "Korvane reads and writes it";
        }
    }
}

TEST(NarrowToMYOBFile, LeavesALinkAndWhatItPointsTo) {
    test::TempFolder folder;
    WriteText(folder / "Books.myo", "MYOB");
    fs::permissions(folder / "Books.myo", fs::perms(0600));
    WriteText(folder / "other", "x");
    fs::permissions(folder / "other", fs::perms(0644));
    fs::create_symlink("other", folder / "Books.korvane");
    EXPECT_EQ(NarrowToMYOBFile(folder / "Books.korvane", folder / "Books.myo"), "it is a link");
    EXPECT_EQ(fs::status(folder / "other").permissions(), fs::perms(0644));
    EXPECT_EQ(NarrowToMYOBFile(folder / "none.korvane", folder / "Books.myo"), std::nullopt);
}

// --- two runs and one Korvane ----------------------------------------------------------

TEST_F(RunDocumentTest, ARunImportsIntoNoDocumentThatAnotherRunOpened) {
    struct Case {
        const char* what;
        bool useOpenFile;  // the run takes the document open when it begins
        bool duringImport; // the other run opens its document while the import runs
        const char* when;
    };
    const std::vector<Case> cases = {
        {"made, the other before the import", false, false, "before importing KVChoat"},
        {"made, the other during the import", false, true, "after importing KVChoat"},
        {"open, the other before the import", true, false, "before importing KVChoat"},
        {"open, the other during the import", true, true, "after importing KVChoat"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++run;
        const fs::path myobA = Myob("A" + std::to_string(run));
        const fs::path myobB = Myob("B" + std::to_string(run));
        Converter b(standin, myobB, fs::perms(0644));
        std::string madeByB;
        auto bMakesY = [&] {
            ASSERT_TRUE(b.Make());
            madeByB = ReadAll(DocumentOf(myobB));
        };
        Converter a(standin, myobA, fs::perms(0644),
                    std::make_shared<AfterTheImport>(standin.Transport(),
                                                     c.duringImport ? std::function<void()>(bMakesY)
                                                                    : nullptr));
        if (c.useOpenFile) {
            ASSERT_TRUE(a.Make()); // open in Korvane before A's run begins
            a.app.UseOpenKVFile = true;
        }
        a.Run(c.duringImport ? std::function<void()>([] {}) : bMakesY);

        EXPECT_EQ(a.app.LogTxt, "Run stopped " + std::string(c.when) +
                                    ": Korvane's open document is `" + DocumentOf(myobB).string() +
                                    "`, not `" + DocumentOf(myobA).string() +
                                    "`, the document this run imports into; another conversion "
                                    "may have opened it. Nothing more is imported.\n");
        EXPECT_EQ(a.label.text, "Stopped: Korvane opened another document");
        EXPECT_EQ(a.services.beeps, 0);
        EXPECT_EQ(ReadAll(DocumentOf(myobB)), madeByB) << "the other run's document changed";
    }
}

// --- why Korvane could not make the document -------------------------------------------

TEST_F(RunDocumentTest, TheRunLogSaysWhyKorvaneCouldNotMakeTheDocument) {
    // A name one longer than the file system takes, once ".korvane" replaces ".myo".
    const fs::path myob = standin.Folder() / (std::string(251, 'x') + ".myo");
    Converter converter(standin, myob, fs::perms(0644));
    EXPECT_FALSE(converter.Make());

    // The refusal's error number and the reason the stand-in logged after " ! ".
    std::string error;
    std::string reason;
    for (const std::string& line : standin.RequestLog())
        if (line.starts_with("< ") && line.find(" ! ") != std::string::npos) {
            error = line.substr(2, line.find(' ', 2) - 2);
            reason = line.substr(line.find(" ! ") + 3);
        }
    ASSERT_FALSE(reason.empty()) << ::testing::PrintToString(standin.RequestLog());
    EXPECT_EQ(converter.app.LogTxt,
              "Error creating Korvane File `" +
                  (standin.Folder() / (std::string(251, 'x') + ".korvane")).string() +
                  "`: Script MakeKorvaneFile1.scpt failed: Korvane error " + error + ": " + reason +
                  "\n");
}

} // namespace
} // namespace kv
