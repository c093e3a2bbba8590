#pragma once
// A game's side of the handshake with a meeting point (a relay, or a game
// that listens itself), with no network in it: what a new connection says
// first, what the meeting point's answers make of the link, and whether a
// connection that went is tried again. Each link that connects goes through
// it with a connection of its own: the desktop's over Boost.Beast, the
// page's over the browser's WebSocket.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "wire/handshake.h"
#include "wire/limits.h"

namespace wire {

// The pause between two tries to come back.
inline constexpr auto retryPause = std::chrono::milliseconds(250);

class ClientHandshake {
 public:
  using Clock = std::chrono::steady_clock;

  ClientHandshake(Hello hello, Limits::Duration rejoinTime);

  // The first message of a new connection: the hello, or once paired the
  // rejoin to the seat.
  std::string hello() const { return helloMessage(hello_); }

  // What a message of the meeting point makes of the link.
  struct Heard {
    std::optional<std::string> code;      // the code the relay gave this host
    bool opened = false;                  // paired: the link is open, what waited goes now
    std::vector<std::string> forSession;  // what the session reads, in order
    std::optional<std::string> closed;    // the link closes, and why
  };
  Heard heard(std::string message);

  // What a connection that went, or could not be made, makes of the link.
  struct Gone {
    bool retry = false;  // tried again after a pause; else closed with `reason`
    bool away = false;   // the session reads {"t":"away"} now
    std::string reason;
  };
  // `reason` says in a player's words why the connection went.
  Gone gone(const std::string& reason, Clock::time_point now);

  bool open() const { return open_; }
  // 1 or 2 once paired; 0 before.
  int player() const { return player_; }
  std::string token() const { return hello_.role == Role::Rejoin ? hello_.token : std::string{}; }

 private:
  Hello hello_;
  Limits::Duration rejoinTime_;
  Clock::time_point lostAt_;
  int player_ = 0;
  bool open_ = false;
  bool lost_ = false;  // the link was open, and its connection went
};

}  // namespace wire
