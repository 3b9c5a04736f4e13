#pragma once
// The receiving side of the request socket, for Korvane's stand-in. It serves
// its connections side by side: each frame is read as its bytes arrive and
// each reply written as the peer takes it, so a peer that sends nothing,
// stops half-way or does not read its reply delays no other. Whole requests
// come out one at a time, in the order they became whole; a connection
// carries one request after another. Only peers of the same user are served.
// Nothing a peer does, and no want of descriptors or memory, ends the
// listener: a request whose peer has gone is dropped unhandled, and a failed
// accept is waited out.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "platform/AppleEvent.h"
#include "platform/EventFrame.h"
#include "platform/IncomingFrame.h"
#include "platform/ListeningSocket.h"
#include "platform/OutgoingReply.h"

namespace kv {

struct ListenerLimits {
    // A connection whose request or reply makes no headway for this long
    // (after it opened, after its last reply, or since bytes last came or
    // went) is closed. Time the listener spends not reading (while a request
    // is handled, or the process is stopped) does not count against bytes
    // that wait to be read meanwhile: they are read before anyone is closed.
    std::chrono::milliseconds idle{10'000};
    // Connections served at once, and never more than the process's
    // descriptor limit leaves room for. At the cap a new connection takes the
    // place of one idle between requests, else of one whose frame has stalled,
    // else of the one slowest to take its reply; one whose frame is still
    // coming in, or whose request waits or is being handled, keeps its place.
    std::size_t connections = 256;
    // Request bytes held at once, whole or not. At the bound, only connections
    // holding little (a small frame, a fresh request) are read until requests
    // have been handled or idle connections closed.
    std::size_t heldBytes = 2 * kMaxFrameBody;
};

struct IncomingRequest {
    std::uint64_t connection = 0; // whom Reply answers
    EventRequest request;
    std::string problem; // not empty: the frame was damaged (request is empty); the
                         // connection closes after its reply
};

class EventListener {
  public:
    // Listens as ListeningSocket does; throws std::runtime_error the same way.
    explicit EventListener(std::string socketPath, ListenerLimits limits = {});
    ~EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    // Stops listening and removes the socket file; from now on no connection
    // takes more bytes, so whoever asks next finds no Korvane. Requests
    // already whole can still be answered.
    void Close();
    // Next also returns, with no request, once this descriptor is readable:
    // a signal to stop came.
    void WakeOn(int descriptor) { wake_ = descriptor; }
    // Waits for the next whole request, serving every connection meanwhile;
    // nothing once woken (WakeOn). Throws std::logic_error when closed with
    // nothing left to hand out.
    std::optional<IncomingRequest> Next();
    // Answers a request Next handed out; written as the peer takes it, from
    // the reply's own bytes. Throws FrameError, the request left unanswered,
    // when the reply is longer than a frame carries (FramingOf tells first).
    void Reply(std::uint64_t connection, EventReply reply);
    // The same for a reply already framed (an answer shared, not copied).
    void Reply(std::uint64_t connection, OutgoingReply reply);
    // Before the stand-in ends: writes the replies still under way, each for
    // as long as its peer keeps taking it, none past until.
    void FinishReplies(
        std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());
    const std::string& SocketPath() const { return socket_.Path(); }

  private:
    using Clock = std::chrono::steady_clock;
    enum class State { Reading, Queued, Handling, Writing };
    struct Connection {
        Connection(int descriptor, Clock::time_point now);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        int socket;
        State state = State::Reading;
        IncomingFrame frame;
        std::string problem; // why the frame is damaged
        OutgoingReply reply;
        bool lastRequest = false;
        Clock::time_point deadline;
        // When bytes last came or went, or the state began.
        Clock::time_point lastBytes;
        Clock::time_point writingSince;
    };
    // Who makes way at the cap, those named first before the others.
    enum class Standing { Idle, Stalled, Writing };
    struct Replaceable {
        std::uint64_t id;
        Standing standing;
    };

    Connection* Find(std::uint64_t id);
    void Serve(Clock::time_point until);
    void AcceptPending();
    bool CanAccept(Clock::time_point now) const;
    bool SomeoneWaits() const;
    std::optional<Replaceable> NextToReplace(Clock::time_point now) const;
    // Closes a connection to make way for a newcomer, none standing further
    // back than furthest; false when none may go.
    bool MakeWay(Standing furthest);
    // With onlyALittle, reads no further than a little way into the frame.
    void ReadFrom(std::uint64_t id, bool onlyALittle = false);
    void WriteTo(std::uint64_t id);
    // Bytes came or went: the idle and stall clocks start again.
    void MadeHeadway(Connection& connection, Clock::time_point now) const;
    void CloseExpired();
    // Stops reading from the connection for good, then serves a request that
    // arrived whole before that, or else closes it.
    void CloseIdle(std::uint64_t id);
    void Drop(std::uint64_t id);
    Clock::time_point NextDeadline() const;

    ListeningSocket socket_;
    ListenerLimits limits_;
    std::map<std::uint64_t, Connection> connections_; // by id, oldest first
    std::deque<std::uint64_t> whole_;                 // requests to hand out, in order
    std::uint64_t nextId_ = 1;
    std::size_t held_ = 0;           // request bytes held by all connections
    std::size_t cap_;                // connections, as the descriptor limit allows
    Clock::time_point acceptResume_; // a failed accept is not tried again before
    int wake_ = -1;                  // readable once Next is to return with nothing
    bool woken_ = false;
};

} // namespace kv
