#pragma once
// How long the meeting point waits and how much it lets through; the
// defaults are what players get, the tests set short ones.

#include <chrono>
#include <cstddef>

namespace wire {

using namespace std::chrono_literals;

// The largest message either side receives; a bigger one closes the connection.
inline constexpr std::size_t messageLimit = 64 * 1024;
// The most bytes waiting to go out to one peer: seconds of the fastest
// play allowed, far more than a peer that reads keeps waiting.
inline constexpr std::size_t backlogLimit = 4 * 1024 * 1024;

// What one connection may keep waiting to go out before its reader counts
// as one that does not keep up, and is dropped as lost.
struct Backlog {
  using Duration = std::chrono::steady_clock::duration;
  std::size_t most = backlogLimit;     // beyond it, at once
  std::size_t stalled = backlogLimit;  // beyond it with nothing written for stallTime
  Duration stallTime = std::chrono::seconds(2);
};

// The bytes waiting to go out over all of a server's connections, and the
// most it lets them hold: past it, a connection whose own backlog is past
// its stalled bound is dropped rather than given more.
struct BacklogBudget {
  std::size_t most = 0;
  std::size_t used = 0;
};

struct Limits {
  using Duration = std::chrono::steady_clock::duration;
  Duration hello = 10s;            // a new connection must say hello within it
  Duration idle = 2min;            // a paired game with no message from either ends
  Duration hostAlone = 30min;      // a host nobody joined stops waiting
  Duration rejoin = 1min;          // a player who left may come back within it
  double messagesPerSecond = 200;  // each peer's steady rate
  double messageBurst = 400;       // and the burst it may send at once
};

}  // namespace wire
