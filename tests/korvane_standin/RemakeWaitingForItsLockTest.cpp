// A remake of the open document waits for other programs' locks before it
// takes the document's place: a program that opened the document while it
// waited keeps it from being replaced.

#include "ServingUnderFaults.h"
#include "WriterWaitingWatch.h"

namespace kv::standin::test {
namespace {

// A remake kept waiting for its lock by another program's reader, for as long
// as the test takes.
class RemakeWaitingForItsLock : public BooksTest {
  public:
    RemakeWaitingForItsLock() : BooksTest(WithLimits(60s, 60s)) {}
};

TEST_F(RemakeWaitingForItsLock, IsRefusedWhenAProgramOpenedTheDocumentMeanwhile) {
    // The reader opened the document by a second name, which the check for
    // programs that hold the document open does not see: the remake gets past
    // it and waits for the reader's lock.
    const std::filesystem::path second = books_ / "Second.korvane";
    std::filesystem::create_hard_link(document_, second);
    const WriterWaitingWatch watch(second);
    auto reader = std::make_unique<OtherProgram>(second);
    reader->Run("BEGIN; SELECT count(*) FROM account");
    auto remaking = std::async(std::launch::async, [client = standin_->Transport(5min),
                                                    request = MakeDocumentRequest(document_)] {
        return client->Send(request, ReplyWait::Limited);
    });
    ASSERT_TRUE(watch.AwaitWriter()) << "the remake never came to wait for the reader";
    const Descriptor opener(::open(document_.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(opener.IsOpen());
    reader.reset();

    const EventReply remade = remaking.get();
    EXPECT_EQ(remade.error, kErrDocumentFailed);
    EXPECT_NE(remade.reason.find("open, so it is not replaced: a process holds its file open"),
              std::string::npos)
        << remade.reason;
    EXPECT_EQ(Count("card"), "2") << "the books replaced";
    EXPECT_EQ(Eval("Lookup(`11110`, `account.code`)").directObject, "11110")
        << "the books no longer open";
}

} // namespace
} // namespace kv::standin::test
