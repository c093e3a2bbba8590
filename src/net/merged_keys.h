#pragma once
// The key events of both players in one order, and what the one emulated
// keyboard gets from them. The order is the stamp, then player 1 before
// player 2 (each player's own stamps only ever rise), so that both machines
// hold the same list whatever order the events reached them in.
//
// Both players may hold a key of the settings screen (the arrows, Enter,
// Esc) at once, as two people at one keyboard cannot: the keyboard's key
// goes down at the first player's press and up when the last player who
// holds it lets go, so that it never sees a press of a key already down or
// a release of one that is up.

#include <cstddef>
#include <vector>

#include "net/messages.h"
#include "run/key_event.h"

namespace net {

struct PlayerEvent {
  Player player = Player::One;
  run::KeyEvent event;
  bool operator==(const PlayerEvent&) const = default;
};

class MergedKeys {
 public:
  // Puts a player's event in its place; it must come after the player's
  // earlier ones.
  void add(Player player, const run::KeyEvent& event);
  // Forgets every event stamped after `time`.
  void dropAfter(Nanoseconds time);

  // What the keyboard gets, in order.
  std::vector<run::KeyEvent> keyboardEvents() const;
  // One player's events, in order.
  std::vector<run::KeyEvent> eventsOf(Player player) const;
  // Whether the player's event is in the list.
  bool has(Player player, const run::KeyEvent& event) const;
  // The latest stamp of any event (0 before the first).
  Nanoseconds latest() const { return events_.empty() ? 0 : events_.back().event.at; }
  std::size_t size() const { return events_.size(); }

 private:
  std::vector<PlayerEvent> events_;
};

}  // namespace net
