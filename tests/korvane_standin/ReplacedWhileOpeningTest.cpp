// A document replaced at its name while the stand-in opens it is refused:
// what the stand-in knows of the document is the file SQLite holds, never a
// file that took its name since.

#include <gtest/gtest.h>

#include "OpeningOverride.h"
#include "StandinFixture.h"
#include "korvane_standin/Standin.h"
#include "tests/support/TempFolder.h"

namespace kv::standin::test {
namespace {

using namespace korvane;

// SQLite's own file layer, but the first database file it opens has another
// file renamed over its name at once, as a sync tool might put a copy in
// place. The default while the object lives.
class ReplacedOnceOpened {
  public:
    explicit ReplacedOnceOpened(std::filesystem::path replacement)
        : replacement_(std::move(replacement)),
          override_("replaced-once-opened", [this](sqlite3_vfs* base, sqlite3_filename name,
                                                   sqlite3_file* file, int flags, int* outFlags) {
              const int opened = base->xOpen(base, name, file, flags, outFlags);
              if (opened == SQLITE_OK && (flags & SQLITE_OPEN_MAIN_DB) != 0 &&
                  !replacement_.empty()) {
                  std::filesystem::rename(replacement_, name);
                  replacement_.clear();
              }
              return opened;
          }) {}

  private:
    std::filesystem::path replacement_; // empty once renamed into place
    OpeningOverride override_;
};

TEST(ReplacedWhileOpening, TheDocumentIsNotOpened) {
    kv::test::TempFolder folder;
    const std::filesystem::path books = folder.Path() / "Books.korvane";
    Standin standin{StandinSettings{}};
    ASSERT_EQ(standin.Handle(Request(kMakeNew, {FileParam(kNewDocument, books.string())})).error,
              0);
    std::filesystem::copy_file(books, folder.Path() / "Copy.korvane");

    Answer opened;
    {
        ReplacedOnceOpened vfs(folder.Path() / "Copy.korvane");
        opened = standin.Handle(Request(kOpen, {FileParam(kDirectObject, books.string())}));
    }
    EXPECT_EQ(opened.error, kErrCannotMakeDocument);
    EXPECT_NE(opened.note.find("its file was deleted or replaced while it was open"),
              std::string::npos)
        << opened.note;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Copy.korvane")) << "never replaced";
}

} // namespace
} // namespace kv::standin::test
