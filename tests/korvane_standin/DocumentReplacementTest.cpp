// A document made anew in place of the open one: once the new one has taken
// its path, the old one, gone from its folder, never answers again, even when
// the new one cannot be opened.

#include <gtest/gtest.h>

#include <map>
#include <sqlite3.h>
#include <sys/stat.h>

#include "OpeningOverride.h"
#include "StandinFixture.h"
#include "korvane_standin/Standin.h"
#include "tests/support/TempFolder.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

// SQLite's own file layer, but a database file made under one name cannot be
// opened under another: a document made under a temporary name and renamed
// into place cannot be opened at its place. The default while the object lives.
class RenamedFilesDoNotOpen {
  public:
    RenamedFilesDoNotOpen()
        : override_("renamed-files-do-not-open",
                    [this](sqlite3_vfs* base, sqlite3_filename name, sqlite3_file* file, int flags,
                           int* outFlags) { return Open(base, name, file, flags, outFlags); }) {}

  private:
    int Open(sqlite3_vfs* base, sqlite3_filename name, sqlite3_file* file, int flags,
             int* outFlags) {
        struct stat made {};
        const bool mainFile =
            name != nullptr && (flags & SQLITE_OPEN_MAIN_DB) != 0 && ::stat(name, &made) == 0;
        if (mainFile) {
            const auto found = madeNames_.find(made.st_ino);
            if (found != madeNames_.end() && found->second != name)
                return SQLITE_CANTOPEN;
            if ((flags & SQLITE_OPEN_CREATE) != 0)
                madeNames_.emplace(made.st_ino, name);
        }
        return base->xOpen(base, name, file, flags, outFlags);
    }

    std::map<ino_t, std::string> madeNames_; // of the files made while it lives
    OpeningOverride override_;
};

EventRequest MakeNew(const std::filesystem::path& path) {
    return Request(kMakeNew, {FileParam(kNewDocument, path.string())});
}

EventRequest AccountCode(const std::string& code) {
    return Request(kEvaluate, {TextParam(kDirectObject, "Lookup(`" + code + "`, `account.code`)")});
}

TEST(DocumentReplacement, ANewDocumentThatCannotBeOpenedLeavesNoDocumentOpen) {
    kv::test::TempFolder folder;
    const std::filesystem::path books = folder.Path() / "Books.korvane";
    Standin standin{StandinSettings{}};
    ASSERT_EQ(standin.Handle(MakeNew(books)).error, 0);
    ASSERT_EQ(*standin.Handle(AccountCode("SETUP")).directObject, "SETUP");

    Answer remade;
    {
        RenamedFilesDoNotOpen vfs;
        remade = standin.Handle(MakeNew(books));
    }
    EXPECT_EQ(remade.error, kErrCannotMakeDocument);
    EXPECT_NE(remade.note.find("cannot be opened, and no document is open"), std::string::npos)
        << remade.note;
    EXPECT_EQ(standin.Handle(AccountCode("SETUP")).error, kErrNoDocument);
    const Answer name =
        standin.Handle(Request(kEvaluate, {TextParam(kDirectObject, "documentName")}));
    EXPECT_EQ(name.error, 0);
    EXPECT_EQ(*name.directObject, "");
}

} // namespace
} // namespace kv::standin::test
