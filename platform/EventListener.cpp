#include "platform/EventListener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/PollBriefly.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Descriptors kept free of connections for the process's own files: the
// standard streams, the listening socket, logs, a document and its journals,
// files it imports or writes.
constexpr rlim_t kDescriptorMargin = 32;
// A frame this small, or a request not yet this far in, is still read when the
// held-bytes bound is reached: answering it cannot wait for big ones.
constexpr std::size_t kLittle = 64 * 1024;
// A frame that brings no byte for this long while it could be read has stalled.
constexpr auto kStalled = 1s;
// How long accepting rests after it failed for want of descriptors or memory.
constexpr auto kAcceptPause = 100ms;
// How long serving rests when poll found too little memory to look.
constexpr auto kShortOfMemoryPause = 10ms;

int PollTimeout(Clock::time_point until) {
    if (until == Clock::time_point::max())
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
}

std::size_t ConnectionCap(std::size_t wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    const rlim_t room = limit.rlim_cur > kDescriptorMargin ? limit.rlim_cur - kDescriptorMargin : 1;
    return std::min<std::size_t>(wanted, room);
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

} // namespace

EventListener::Connection::Connection(int descriptor, Clock::time_point now)
    : socket(descriptor), lastBytes(now) {}

EventListener::Connection::~Connection() {
    ::close(socket);
}

EventListener::EventListener(std::string socketPath, ListenerLimits limits)
    : socket_(std::move(socketPath)), limits_(limits), cap_(ConnectionCap(limits.connections)) {}

EventListener::~EventListener() = default;

EventListener::Connection* EventListener::Find(std::uint64_t id) {
    const auto found = connections_.find(id);
    return found == connections_.end() ? nullptr : &found->second;
}

void EventListener::Close() {
    socket_.Close();
    for (auto& [id, connection] : connections_) {
        ::shutdown(connection.socket, SHUT_RD);
        connection.lastRequest = true;
    }
}

std::optional<IncomingRequest> EventListener::Next() {
    for (;;) {
        Serve(whole_.empty() ? Clock::time_point::max() : Clock::now());
        if (woken_)
            return std::nullopt;
        while (!whole_.empty()) {
            const std::uint64_t id = whole_.front();
            whole_.pop_front();
            Connection* connection = Find(id);
            if (connection == nullptr)
                continue;
            connection->state = State::Handling;
            IncomingRequest incoming;
            incoming.connection = id;
            incoming.problem = std::move(connection->problem);
            held_ -= connection->frame.Held();
            const std::string body = connection->frame.TakeBody();
            if (incoming.problem.empty()) {
                try {
                    incoming.request = DecodeRequest(body);
                } catch (const FrameError& error) {
                    incoming.problem = error.what();
                } catch (const std::bad_alloc&) {
                    incoming.problem = "not enough memory to read the request";
                }
            }
            // After a damaged frame the next one cannot be trusted to start where it ended.
            connection->lastRequest = connection->lastRequest || !incoming.problem.empty();
            return incoming;
        }
        if (!socket_.IsOpen() && connections_.empty())
            throw std::logic_error("the listener is closed and holds no request");
    }
}

void EventListener::Reply(std::uint64_t id, EventReply reply) {
    Reply(id, OutgoingReply(std::move(reply)));
}

void EventListener::Reply(std::uint64_t id, OutgoingReply reply) {
    Connection* connection = Find(id);
    if (connection == nullptr || connection->state != State::Handling)
        return;
    connection->reply = std::move(reply);
    connection->state = State::Writing;
    connection->writingSince = Clock::now();
    MadeHeadway(*connection, connection->writingSince);
    WriteTo(id);
}

void EventListener::FinishReplies(Clock::time_point until) {
    Close();
    const auto writing = [this] {
        return std::any_of(connections_.begin(), connections_.end(),
                           [](const auto& entry) { return entry.second.state == State::Writing; });
    };
    while (writing() && Clock::now() < until)
        Serve(until);
}

void EventListener::Serve(Clock::time_point until) {
    const auto now = Clock::now();
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> ids; // of polled, after the listening socket
    const bool accepting = CanAccept(now);
    if (accepting)
        polled.push_back({socket_.Descriptor(), POLLIN, 0});
    const bool bounded = held_ >= limits_.heldBytes;
    for (auto& [id, connection] : connections_) {
        short events = 0;
        if (connection.state == State::Reading) {
            if (bounded && connection.frame.Held() >= kLittle) {
                // Not read: it cannot be said to have stalled. Its idle clock
                // runs on, so that frames the bound holds back for good go.
                connection.lastBytes = now;
                continue;
            }
            events = POLLIN;
        } else if (connection.state == State::Writing) {
            events = POLLOUT;
        } else if (connection.state == State::Handling) {
            continue;
        }
        // A queued request is polled for nothing but its peer going away: the
        // loop must not spin on it, nor hand it out to be handled for nobody.
        polled.push_back({connection.socket, events, 0});
        ids.push_back(id);
    }
    const bool watchingWake = wake_ >= 0 && !woken_;
    if (watchingWake)
        polled.push_back({wake_, POLLIN, 0});
    const int timeout = PollTimeout(std::min(until, NextDeadline()));
    int ready = PollBriefly(polled.data(), polled.size(), timeout == 0 ? 0us : kLookAgainFor);
    if (ready == 0 && timeout != 0)
        ready = ::poll(polled.data(), polled.size(), timeout);
    if (ready < 0 && errno == ENOMEM) {
        // Short of memory, poll finds nothing this time round: a pause before
        // the next round, which would fail the same way at once.
        std::this_thread::sleep_for(kShortOfMemoryPause);
    } else if (ready < 0 && errno != EINTR) {
        throw std::runtime_error("poll failed: " + std::string(std::strerror(errno)));
    }
    if (ready > 0) {
        const std::size_t first = accepting ? 1 : 0;
        if (watchingWake && polled.back().revents != 0)
            woken_ = true;
        for (std::size_t i = first; i < first + ids.size(); ++i) {
            const std::uint64_t id = ids[i - first];
            if (polled[i].revents == 0)
                continue;
            // The peer closed its end (or reset it), so nobody would read an
            // answer: its request, whole or not, is dropped unhandled. A
            // half-closed peer, which still reads, has not gone.
            if ((polled[i].revents & (POLLHUP | POLLERR)) != 0 || polled[i].events == 0)
                Drop(id);
            else if (polled[i].events == POLLIN)
                ReadFrom(id, bounded);
            else
                WriteTo(id);
        }
        if (accepting && polled[0].revents != 0)
            AcceptPending();
    }
    CloseExpired();
}

bool EventListener::CanAccept(Clock::time_point now) const {
    return socket_.IsOpen() && now >= acceptResume_ &&
           (connections_.size() < cap_ || NextToReplace(now).has_value());
}

void EventListener::AcceptPending() {
    cap_ = ConnectionCap(limits_.connections); // the limit may have been changed meanwhile
    while (CanAccept(Clock::now())) {
        const ListeningSocket::Accepted accepted = socket_.AcceptPending();
        if (accepted.failure != 0) {
            // Out of the process's own descriptors, an idle connection gives
            // its own up to a newcomer that waits; otherwise the newcomer
            // waits a moment. (accept fails so before it looks whether anyone
            // waits at all.) Out of the system's, a descriptor given up here
            // may well go to another process.
            if (accepted.failure != EMFILE || !SomeoneWaits() || !MakeWay(Standing::Idle))
                acceptResume_ = Clock::now() + kAcceptPause;
            continue;
        }
        if (accepted.peer < 0)
            return;
        if (connections_.size() >= cap_)
            MakeWay(Standing::Writing);
        const auto now = Clock::now();
        try {
            Connection& connection =
                connections_.try_emplace(nextId_++, accepted.peer, now).first->second;
            connection.deadline = now + limits_.idle;
        } catch (const std::bad_alloc&) {
            // No memory to keep the peer: it is let go, and accepting rests a moment.
            ::close(accepted.peer);
            acceptResume_ = now + kAcceptPause;
        }
    }
}

bool EventListener::SomeoneWaits() const {
    pollfd entry{socket_.Descriptor(), POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

bool EventListener::MakeWay(Standing furthest) {
    while (const auto candidate = NextToReplace(Clock::now())) {
        if (candidate->standing > furthest)
            return false;
        if (candidate->standing == Standing::Writing) {
            Drop(candidate->id);
            return true;
        }
        // Bytes that came since it was last read show it is neither idle nor stalled.
        const std::size_t held = connections_.at(candidate->id).frame.Held();
        ReadFrom(candidate->id);
        const Connection* after = Find(candidate->id);
        if (after == nullptr)
            return true; // its peer had gone
        if (after->state == State::Reading && after->frame.Held() == held) {
            CloseIdle(candidate->id);
            return true;
        }
    }
    return false;
}

std::optional<EventListener::Replaceable>
EventListener::NextToReplace(Clock::time_point now) const {
    std::optional<Replaceable> chosen;
    double chosenKey = 0; // the lower, the sooner replaced within a standing
    for (const auto& [id, connection] : connections_) {
        Standing standing;
        double key;
        if (connection.state == State::Reading && connection.frame.Held() == 0) {
            standing = Standing::Idle;
            key = Seconds(connection.deadline.time_since_epoch());
        } else if (connection.state == State::Reading && now - connection.lastBytes >= kStalled) {
            standing = Standing::Stalled;
            key = Seconds(connection.lastBytes.time_since_epoch());
        } else if (connection.state == State::Writing) {
            standing = Standing::Writing; // the bytes it took a second
            key = static_cast<double>(connection.reply.Sent()) /
                  std::max(Seconds(now - connection.writingSince), 1e-3);
        } else {
            continue;
        }
        if (!chosen || standing < chosen->standing ||
            (standing == chosen->standing && key < chosenKey)) {
            chosen = Replaceable{id, standing};
            chosenKey = key;
        }
    }
    return chosen;
}

void EventListener::ReadFrom(std::uint64_t id, bool onlyALittle) {
    Connection* connection = Find(id);
    if (connection == nullptr)
        return;
    const std::size_t before = connection->frame.Held();
    IncomingFrame::Progress progress;
    try {
        progress = connection->frame.Read(
            connection->socket, onlyALittle ? kLittle - std::min(before, kLittle) : SIZE_MAX);
    } catch (const std::bad_alloc&) {
        connection->problem = "not enough memory to read the request";
        progress = IncomingFrame::Progress::TooLong; // answered as damaged, and closed
    }
    held_ = held_ - before + connection->frame.Held();
    // Bytes that came, however long they waited unread, show the peer is there.
    if (connection->frame.Held() != before)
        MadeHeadway(*connection, Clock::now());
    switch (progress) {
    case IncomingFrame::Progress::Partial:
        return;
    case IncomingFrame::Progress::TooLong:
        if (connection->problem.empty())
            connection->problem = "request frame longer than allowed";
        [[fallthrough]];
    case IncomingFrame::Progress::Whole:
        connection->state = State::Queued;
        whole_.push_back(id);
        return;
    case IncomingFrame::Progress::Closed:
        Drop(id);
        return;
    }
}

void EventListener::WriteTo(std::uint64_t id) {
    Connection* connection = Find(id);
    if (connection == nullptr)
        return;
    const std::size_t before = connection->reply.Sent();
    const OutgoingReply::Progress progress = connection->reply.Write(connection->socket);
    const auto now = Clock::now();
    if (connection->reply.Sent() != before)
        MadeHeadway(*connection, now);
    switch (progress) {
    case OutgoingReply::Progress::Partial:
        return;
    case OutgoingReply::Progress::Failed:
        Drop(id);
        return;
    case OutgoingReply::Progress::Done:
        break;
    }
    if (connection->lastRequest) {
        Drop(id);
        return;
    }
    connection->reply = {};
    connection->state = State::Reading;
    MadeHeadway(*connection, now);
}

void EventListener::MadeHeadway(Connection& connection, Clock::time_point now) const {
    connection.lastBytes = now;
    connection.deadline = now + limits_.idle;
}

void EventListener::CloseExpired() {
    const auto now = Clock::now();
    std::vector<std::uint64_t> expired;
    for (const auto& [id, connection] : connections_)
        if ((connection.state == State::Reading || connection.state == State::Writing) &&
            connection.deadline <= now)
            expired.push_back(id);
    for (const std::uint64_t id : expired) {
        if (connections_.at(id).state == State::Writing)
            Drop(id); // its peer does not take its reply
        else
            CloseIdle(id);
    }
}

void EventListener::CloseIdle(std::uint64_t id) {
    Connection& connection = connections_.at(id);
    // From the shutdown on, the peer's writes fail before any byte is taken,
    // so its transport knows to ask again on a new connection; what it wrote
    // before is still here to be read, and a request that arrived whole is
    // answered.
    ::shutdown(connection.socket, SHUT_RD);
    connection.lastRequest = true;
    ReadFrom(id);
    const Connection* after = Find(id);
    if (after != nullptr && after->state == State::Reading)
        Drop(id);
}

void EventListener::Drop(std::uint64_t id) {
    const Connection* connection = Find(id);
    if (connection == nullptr)
        return;
    held_ -= connection->frame.Held();
    connections_.erase(id);
}

Clock::time_point EventListener::NextDeadline() const {
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [id, connection] : connections_)
        if (connection.state == State::Reading || connection.state == State::Writing)
            next = std::min(next, connection.deadline);
    if (socket_.IsOpen() && acceptResume_ > Clock::now())
        next = std::min(next, acceptResume_);
    return next;
}

} // namespace kv
