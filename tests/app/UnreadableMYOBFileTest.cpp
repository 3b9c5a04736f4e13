// A MYOB file that is not what it seems: a FIFO, a folder, a file that
// shrinks while it is read. Each gets the message a damaged file gets, with
// its name, and the program goes on as for a damaged file: no file is open, so
// start-up ends. Nothing waits on a FIFO.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/App.h"
#include "tests/app/CompanyFile.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs once before the reader's next read of a file: the test truncates the
// file there, as another program would while the file is read.
std::function<void()> beforeNextRead;

ssize_t ReadAfterHook(const char* name, int fd, void* buffer, size_t count, off_t offset) {
    if (auto hook = std::exchange(beforeNextRead, nullptr))
        hook();
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const auto real = reinterpret_cast<Pread>(::dlsym(RTLD_NEXT, name));
    return real(fd, buffer, count, offset);
}

} // namespace

// The reader's positioned reads pass here first (this program only).
extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    return ReadAfterHook("pread", fd, buffer, count, offset);
}
extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    return ReadAfterHook("pread64", fd, buffer, count, offset);
}

namespace kv {
namespace {

namespace fs = std::filesystem;

// What the user is shown for a file that is not a MYOB file at all.
std::string DamagedFileMessage(const fs::path& folder) {
    const fs::path junk = folder / "Junk.myo";
    std::ofstream(junk) << std::string(64, '\0');
    test::FakeServices services;
    App app(services.AsServices());
    app.TheMYOBFile = MYOBFile::OpenPath(junk.string(), app.services, app);
    EXPECT_FALSE(services.messages.empty());
    return services.messages.empty() ? "" : services.messages.back();
}

struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
        {"a file that shrinks while it is read",
         [](const fs::path& file) {
             myobw::WriteFile(test::SmallCompany(), file);
             beforeNextRead = [file] { ASSERT_EQ(::truncate(file.c_str(), 100), 0); };
         }},
    };
    return cases;
}

TEST(UnreadableMYOBFileTest, GetsTheDamagedFilesMessageWithItsNameAndNoFileIsOpen) {
    test::TempFolder folder;
    const std::string damaged = DamagedFileMessage(folder.Path());
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const fs::path file = folder / "Clearwater Ltd.myo";
        fs::remove_all(file);
        c.make(file);
        test::FakeServices services;
        App app(services.AsServices());
        app.TheMYOBFile = MYOBFile::OpenPath(file.string(), app.services, app);
        beforeNextRead = nullptr;
        EXPECT_FALSE(app.TheMYOBFile->IsOpen());
        EXPECT_EQ(app.TheMYOBFile->FileFolder, "");
        EXPECT_EQ(services.messages, std::vector<std::string>{"Clearwater Ltd.myo: " + damaged});
    }
}

// Chosen in the open dialog, as the user does: the open event answers false,
// which ends start-up as for a damaged file, after the message.
TEST(UnreadableMYOBFileTest, ChosenInTheDialogEndsTheOpenEventAfterTheMessage) {
    test::TempFolder folder;
    const fs::path fifo = folder / "F.myo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::FakeServices services;
    services.chosenFile = fifo.string();
    App app(services.AsServices());
    EXPECT_FALSE(app.Event_Open());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].starts_with("F.myo: ")) << services.messages[0];
}

// A whole file opens as before: the read passes through unchanged.
TEST(UnreadableMYOBFileTest, AWholeFileStillOpens) {
    test::TempFolder folder;
    test::FakeServices services;
    App app(services.AsServices());
    test::OpenCompanyFile(app, folder / "Clearwater Ltd.myo");
    EXPECT_TRUE(app.TheMYOBFile->IsOpen());
    EXPECT_TRUE(services.messages.empty());
}

} // namespace
} // namespace kv
