#pragma once
// A connection to the other peer of an online game, one message at a time.
// A message is one JSON object as text ({"v":1,"t":"keys",...}); the link
// carries it whole and in order, and says nothing of what it means. The
// session polls the link once a frame, so neither sending nor receiving ever
// waits: a link that talks to the network does so on a thread of its own.

#include <string>
#include <vector>

namespace net {

enum class LinkState { Connecting, Open, Closed };

class Link {
 public:
  virtual ~Link() = default;
  // Sends one message; messages sent before the link is open go once it is.
  virtual void send(std::string message) = 0;
  // The messages that have arrived since the last call, oldest first.
  virtual std::vector<std::string> receive() = 0;
  virtual LinkState state() const = 0;
  // Why the link closed, in words a player reads ("the friend left",
  // "connection refused"); empty while it is open.
  virtual std::string closedReason() const = 0;
};

}  // namespace net
