#pragma once
// A connection to the other peer of an online game, one message at a time.
// A message is one JSON object as text ({"v":1,"t":"keys",...}); the link
// carries it whole and in order, and says nothing of what it means. The
// session polls the link once a frame, so neither sending nor receiving ever
// waits: a link that talks to the network does so on a thread of its own.

#include <string>
#include <utility>
#include <vector>

#include "platform/virtual_clock.h"

namespace net {

enum class LinkState { Connecting, Open, Closed };

// A message taken from a link, and how long before it was taken it arrived
// (real time): a round trip is measured from when the answer came, not from
// when the session next looked.
struct Received {
  std::string text;
  platform::Nanoseconds age = 0;
};

// The messages' texts alone.
inline std::vector<std::string> textsOf(std::vector<Received> received) {
  std::vector<std::string> texts;
  texts.reserve(received.size());
  for (Received& each : received) texts.push_back(std::move(each.text));
  return texts;
}

class Link {
 public:
  virtual ~Link() = default;
  // Sends one message; messages sent before the link is open go once it is.
  virtual void send(std::string message) = 0;
  // The messages that have arrived since the last call, oldest first.
  virtual std::vector<std::string> receive() = 0;
  // The same, each with its age; a link that cannot tell says 0.
  virtual std::vector<Received> receiveAged() {
    std::vector<Received> aged;
    for (std::string& text : receive()) aged.push_back({std::move(text), 0});
    return aged;
  }
  virtual LinkState state() const = 0;
  // Why the link closed, in words a player reads ("the friend left",
  // "connection refused"); empty while it is open.
  virtual std::string closedReason() const = 0;
};

}  // namespace net
