#pragma once
// One player's end of a pairing as the meeting point sees it: a connection
// over the network, or the game itself when it listens. Used on the network
// thread only.

#include <functional>
#include <string>

namespace wire {

class Peer {
 public:
  // How a peer went: why, in a player's words, and whether it closed the
  // connection itself (it left for good) or the connection was lost (it
  // may come back).
  struct Gone {
    std::string reason;
    bool closed = false;
  };
  using OnMessage = std::function<void(std::string message)>;
  using OnGone = std::function<void(const Gone& gone)>;

  virtual ~Peer() = default;
  // Where the peer's messages go from now on, and who hears that it went.
  virtual void listen(OnMessage onMessage, OnGone onGone) = 0;
  // Sends one message to the peer.
  virtual void deliver(std::string message) = 0;
  // Sends a last message and closes; nothing more is heard from the peer.
  virtual void finish(std::string lastMessage) = 0;
};

}  // namespace wire
