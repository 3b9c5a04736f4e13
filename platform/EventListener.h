#pragma once
// The receiving side of the request socket, for Korvane's stand-in: listens on
// a Unix domain socket, hands out one connection at a time, reads its request
// frame and writes the reply frame. Only peers of the same user are served.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/AppleEvent.h"

namespace kv {

class EventConnection {
  public:
    explicit EventConnection(int socket) : socket_(socket) {}
    ~EventConnection();
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;

    // Reads the request. False when none could be read: problem then says why
    // (empty when the peer just went away, so nobody is left to answer).
    bool ReadRequest(EventRequest& request, std::string& problem);
    // False when the peer is gone.
    bool Reply(const EventReply& reply);

  private:
    int socket_;
};

class EventListener {
  public:
    // How long a connected peer may take to send its request.
    static constexpr std::chrono::milliseconds kRequestLimit{10'000};

    // Makes the socket's folder (owner only) when missing, removes a stale
    // socket file left by a listener that died, and listens. Throws
    // std::runtime_error when the path is in use or cannot be bound.
    explicit EventListener(std::string socketPath);
    ~EventListener();
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;

    // Stops listening and removes the socket file; connections already
    // accepted can still be answered.
    void Close();
    // Waits for the next connection from a peer of the same user.
    std::unique_ptr<EventConnection> Accept();
    const std::string& SocketPath() const { return socketPath_; }

  private:
    std::string socketPath_;
    int socket_ = -1;
};

} // namespace kv
