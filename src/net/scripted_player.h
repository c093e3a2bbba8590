#pragma once
// One player of a session played from a script: the script's key events of
// that player (player 2 A and D, player 1 every other key), each handed to
// the peer as its key when the peer's own virtual time reaches its stamp, as
// a player at the keyboard would press it; a side that came back into a game
// that went on without it skips those it played before. How the headless
// peers and the tests play a committed two-player replay as two sides.

#include <cstddef>
#include <optional>
#include <vector>

#include "net/peer.h"
#include "run/script.h"

namespace net {

// The player whose key this is in a two-player script.
Player scriptPlayerOf(platform::Key key);

class ScriptedPlayer {
 public:
  // The events of `player` in `script`.
  ScriptedPlayer(Player player, const run::Script& script);

  // Hands the peer every event whose stamp its virtual now has reached, at
  // the real time `real`; nothing before its game has started.
  void feed(Peer& peer, Nanoseconds real);
  // Whether every event has been handed on.
  bool done() const { return next_ == events_.size(); }
  // The stamp of the next event to hand on, if any.
  std::optional<Nanoseconds> nextAt() const {
    if (done()) return std::nullopt;
    return events_[next_].at;
  }

 private:
  std::vector<run::KeyEvent> events_;
  std::size_t next_ = 0;
};

}  // namespace net
