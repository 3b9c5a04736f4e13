#pragma once
// The socket Korvane's stand-in listens on: a Unix domain socket in a folder
// only its owner may change, with the system's longest queue of pending
// connections. Only peers of the same user get through.

#include <optional>
#include <string>

#include "platform/FileIdentity.h"

namespace kv {

class ListeningSocket {
  public:
    // Makes the socket's folder (owner only) when missing, or checks the one
    // there (SocketFolder.h), removes a stale socket file left by a listener
    // that died, and listens. Throws
    // std::runtime_error when the path is in use or cannot be bound.
    explicit ListeningSocket(std::string path);
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // Stops listening and removes the socket file, unless the path names
    // another file by now.
    void Close();
    bool IsOpen() const { return socket_ >= 0; }
    // The descriptor to wait on for pending connections; -1 once closed.
    int Descriptor() const { return socket_; }
    struct Accepted {
        int peer = -1;   // the connection; -1 when none is pending or accepting failed
        int failure = 0; // why accepting failed (errno): out of descriptors or memory
    };
    // The next pending connection of a peer of the same user, non-blocking.
    // Peers of other users are turned away. Never throws: a failure is the
    // caller's to wait out.
    Accepted AcceptPending();
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int socket_ = -1;
    // The socket file made at bind.
    std::optional<FileIdentity> bound_;
};

} // namespace kv
