#pragma once
// The receiving side of the request socket, for Korvane's stand-in. It serves
// its connections side by side: each frame is read as its bytes arrive and
// each reply written as the peer takes it, so a peer that sends nothing,
// stops half-way or does not read its reply delays no other. Whole requests
// come out one at a time, in the order they became whole; a connection
// carries one request after another. Only peers of the same user are served.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "platform/AppleEvent.h"
#include "platform/EventFrame.h"
#include "platform/IncomingFrame.h"
#include "platform/ListeningSocket.h"

namespace kv {

struct ListenerLimits {
    // A connection that brings no whole request in this time after it opened
    // or after its last reply, or whose reply makes no headway for as long,
    // is closed.
    std::chrono::milliseconds idle{10'000};
    // Connections served at once; at this many, a new one takes the place of
    // the one that has waited longest for its request.
    std::size_t connections = 256;
    // Request bytes held at once, whole or not; beyond it reading pauses
    // until requests have been handled or idle connections closed.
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
    // Waits for the next whole request, serving every connection meanwhile.
    // Throws std::logic_error when closed with nothing left to hand out.
    IncomingRequest Next();
    // Answers a request Next handed out; written as the peer takes it.
    void Reply(std::uint64_t connection, const EventReply& reply);
    // Before the stand-in ends: writes the replies still under way, each for
    // as long as its peer keeps taking it.
    void FinishReplies();
    const std::string& SocketPath() const { return socket_.Path(); }

  private:
    enum class State { Reading, Queued, Handling, Writing };
    struct Connection {
        explicit Connection(int descriptor);
        ~Connection();
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;
        int socket;
        State state = State::Reading;
        IncomingFrame frame;
        std::string problem;  // why the frame is damaged
        std::string out;      // the reply frame
        std::size_t sent = 0; // of out
        bool lastRequest = false;
        std::chrono::steady_clock::time_point deadline;
    };

    void Serve(std::chrono::steady_clock::time_point until);
    void AcceptPending();
    bool CanAccept() const;
    void ReadFrom(std::uint64_t id);
    void WriteTo(std::uint64_t id);
    void Queue(std::uint64_t id, Connection& connection);
    void CloseExpired();
    // Stops reading from the connection for good, then serves a request that
    // arrived whole before that, or else closes it.
    void CloseIdle(std::uint64_t id);
    void CloseLongestWaiting();
    void Drop(std::uint64_t id);
    std::chrono::steady_clock::time_point NextDeadline() const;

    ListeningSocket socket_;
    ListenerLimits limits_;
    std::map<std::uint64_t, Connection> connections_; // by id, oldest first
    std::deque<std::uint64_t> whole_;                 // requests to hand out, in order
    std::uint64_t nextId_ = 1;
    std::size_t held_ = 0; // request bytes held by all connections
};

} // namespace kv
