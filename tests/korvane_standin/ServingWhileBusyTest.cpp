// A request that arrives while another is handled is read whole, however
// long that one takes.

#include "ServingUnderFaults.h"

namespace kv::standin::test {
namespace {

// A stand-in kept on one request, by a document another program keeps locked,
// for far longer than its idle limit, which is far longer than a round trip.
class ServingWhileBusy : public BooksTest {
  public:
    ServingWhileBusy() : BooksTest(WithLimits(6s, 1s)) {}
};

// The sender's connection is served (its idle clock started) before the
// stand-in is kept busy; its import then keeps arriving while the other
// request is handled and after, long past the idle limit since the connection
// was last served: the bytes that come keep it from being taken for idle.
TEST_F(ServingWhileBusy, AnImportSentWhileAnotherRequestIsHandledIsStoredWhole) {
    constexpr int kAccounts = 80'000;
    std::string chart = kChartHeader;
    for (int i = 0; i < kAccounts; ++i)
        chart +=
            ChartRow(std::to_string(100000 + i), "Chart account " + std::to_string(i), "CA", "E");
    ASSERT_GT(chart.size(), std::size_t{3} << 20) << "far more than the socket holds unread";
    kv::test::RawClient sender(standin_->SocketPath());
    ASSERT_TRUE(sender.Send(
        Framed(EncodeRequest(Request(kEvaluate, {TextParam(kDirectObject, "version")})))));
    ASSERT_TRUE(sender.Reply(kHangGuard).has_value());

    auto lock = std::make_unique<OtherProgram>(document_);
    lock->Run("BEGIN EXCLUSIVE");
    const std::size_t mark = standin_->Requests().size();
    std::thread busy([this, &lock] {
        EXPECT_EQ(standin_->Transport(kHangGuard)
                      ->Send(Lookup("11110", "account.code"), ReplyWait::Limited)
                      .error,
                  kErrDocumentFailed);
        lock.reset();
    });
    AwaitRequest(*standin_, mark);

    const bool sent = sender.Send(Framed(EncodeRequest(
        Request(kImport, {TextParam(kDirectObject, chart), TextParam(kMapName, ":/Account")}))));
    const auto reply = sender.Reply(kHangGuard);
    busy.join();
    EXPECT_TRUE(sent) << "the sender was closed while its bytes kept coming";
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->error, 0);
    EXPECT_EQ(Column("SELECT count(*) FROM account WHERE name LIKE 'Chart account %'"),
              std::vector<std::string>{std::to_string(kAccounts)});
}

} // namespace
} // namespace kv::standin::test
