#include "platform/EventListener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "platform/PollBriefly.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

int PollTimeout(Clock::time_point until) {
    if (until == Clock::time_point::max())
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
}

} // namespace

EventListener::Connection::Connection(int descriptor) : socket(descriptor) {}

EventListener::Connection::~Connection() {
    ::close(socket);
}

EventListener::EventListener(std::string socketPath, ListenerLimits limits)
    : socket_(std::move(socketPath)), limits_(limits) {}

EventListener::~EventListener() = default;

void EventListener::Close() {
    socket_.Close();
    for (auto& [id, connection] : connections_) {
        ::shutdown(connection.socket, SHUT_RD);
        connection.lastRequest = true;
    }
}

IncomingRequest EventListener::Next() {
    for (;;) {
        Serve(whole_.empty() ? Clock::time_point::max() : Clock::now());
        while (!whole_.empty()) {
            const std::uint64_t id = whole_.front();
            whole_.pop_front();
            const auto found = connections_.find(id);
            if (found == connections_.end())
                continue;
            Connection& connection = found->second;
            connection.state = State::Handling;
            IncomingRequest incoming;
            incoming.connection = id;
            incoming.problem = std::move(connection.problem);
            held_ -= connection.frame.Held();
            const std::string body = connection.frame.TakeBody();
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
            connection.lastRequest = connection.lastRequest || !incoming.problem.empty();
            return incoming;
        }
        if (!socket_.IsOpen() && connections_.empty())
            throw std::logic_error("the listener is closed and holds no request");
    }
}

void EventListener::Reply(std::uint64_t id, const EventReply& reply) {
    const auto found = connections_.find(id);
    if (found == connections_.end() || found->second.state != State::Handling)
        return;
    Connection& connection = found->second;
    connection.out = Framed(EncodeReply(reply));
    connection.sent = 0;
    connection.state = State::Writing;
    connection.deadline = Clock::now() + limits_.idle;
    WriteTo(id);
}

void EventListener::FinishReplies() {
    Close();
    const auto writing = [this] {
        return std::any_of(connections_.begin(), connections_.end(),
                           [](const auto& entry) { return entry.second.state == State::Writing; });
    };
    while (writing())
        Serve(Clock::time_point::max());
}

void EventListener::Serve(Clock::time_point until) {
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> ids; // of polled, after the listening socket
    const bool accepting = CanAccept();
    if (accepting)
        polled.push_back({socket_.Descriptor(), POLLIN, 0});
    const bool reading = held_ < limits_.heldBytes;
    for (const auto& [id, connection] : connections_) {
        // A connection that is not polled is not woken for either: one whose
        // request waits to be handled must not spin the loop when its peer leaves.
        short events = 0;
        if (connection.state == State::Reading && reading)
            events = POLLIN;
        else if (connection.state == State::Writing)
            events = POLLOUT;
        else
            continue;
        polled.push_back({connection.socket, events, 0});
        ids.push_back(id);
    }
    const int timeout = PollTimeout(std::min(until, NextDeadline()));
    int ready = PollBriefly(polled.data(), polled.size(), timeout == 0 ? 0us : kLookAgainFor);
    if (ready == 0 && timeout != 0)
        ready = ::poll(polled.data(), polled.size(), timeout);
    if (ready < 0 && errno != EINTR)
        throw std::runtime_error("poll failed: " + std::string(std::strerror(errno)));
    if (ready > 0) {
        const std::size_t first = accepting ? 1 : 0;
        for (std::size_t i = first; i < polled.size(); ++i) {
            if (polled[i].revents == 0)
                continue;
            if (polled[i].events == POLLIN)
                ReadFrom(ids[i - first]);
            else
                WriteTo(ids[i - first]);
        }
        if (accepting && polled[0].revents != 0)
            AcceptPending();
    }
    CloseExpired();
}

bool EventListener::CanAccept() const {
    return socket_.IsOpen() &&
           (connections_.size() < limits_.connections ||
            std::any_of(connections_.begin(), connections_.end(),
                        [](const auto& entry) { return entry.second.state == State::Reading; }));
}

void EventListener::AcceptPending() {
    while (CanAccept()) {
        const int peer = socket_.AcceptPending();
        if (peer < 0)
            return;
        if (connections_.size() >= limits_.connections)
            CloseLongestWaiting();
        Connection& connection = connections_.try_emplace(nextId_++, peer).first->second;
        connection.deadline = Clock::now() + limits_.idle;
    }
}

void EventListener::ReadFrom(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    Connection& connection = found->second;
    const std::size_t before = connection.frame.Held();
    const IncomingFrame::Progress progress = connection.frame.Read(connection.socket);
    held_ = held_ - before + connection.frame.Held();
    switch (progress) {
    case IncomingFrame::Progress::Partial:
        return;
    case IncomingFrame::Progress::TooLong:
        connection.problem = "request frame longer than allowed";
        [[fallthrough]];
    case IncomingFrame::Progress::Whole:
        connection.state = State::Queued;
        whole_.push_back(id);
        return;
    case IncomingFrame::Progress::Closed:
        Drop(id);
        return;
    }
}

void EventListener::WriteTo(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    Connection& connection = found->second;
    while (connection.sent < connection.out.size()) {
        const ssize_t sent =
            ::send(connection.socket, connection.out.data() + connection.sent,
                   connection.out.size() - connection.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            connection.sent += static_cast<std::size_t>(sent);
            connection.deadline = Clock::now() + limits_.idle;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR) {
            Drop(id);
            return;
        }
    }
    if (connection.lastRequest) {
        Drop(id);
        return;
    }
    connection.out = {};
    connection.sent = 0;
    connection.state = State::Reading;
    connection.deadline = Clock::now() + limits_.idle;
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
    const auto found = connections_.find(id);
    if (found != connections_.end() && found->second.state == State::Reading)
        Drop(id);
}

void EventListener::CloseLongestWaiting() {
    const auto longest = std::min_element(
        connections_.begin(), connections_.end(), [](const auto& left, const auto& right) {
            const bool leftWaits = left.second.state == State::Reading;
            const bool rightWaits = right.second.state == State::Reading;
            if (leftWaits != rightWaits)
                return leftWaits;
            return left.second.deadline < right.second.deadline;
        });
    if (longest != connections_.end() && longest->second.state == State::Reading)
        CloseIdle(longest->first);
}

void EventListener::Drop(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    held_ -= found->second.frame.Held();
    connections_.erase(found);
}

Clock::time_point EventListener::NextDeadline() const {
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [id, connection] : connections_)
        if (connection.state == State::Reading || connection.state == State::Writing)
            next = std::min(next, connection.deadline);
    return next;
}

} // namespace kv
