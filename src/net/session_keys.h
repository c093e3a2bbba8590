#pragma once
// The keys of a session as one side knows them: both players' events
// merged, how far each side has said no more of its keys will come, and
// what has come that the run has not had yet. What the friend sends is held
// to what it said before; a message that breaks it is a MessageError.

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "net/merged_keys.h"
#include "net/messages.h"
#include "platform/keyboard.h"
#include "run/key_event.h"

namespace net {

class SessionKeys {
 public:
  explicit SessionKeys(Player own) : own_(own) {}

  Player friendPlayer() const { return own_ == Player::One ? Player::Two : Player::One; }
  // An event of this side's player, stamped after every one before.
  void addOwn(const run::KeyEvent& event);
  // The friend's keys; a log sends again what may have been lost, which
  // must be what came.
  void takeFriends(const Keys& keys, bool fromLog);
  // This side's own keys as the friend has them: a side awaiting its past
  // takes those after what it knows; what it knows must be what it sent.
  void takeOwnPast(const Keys& keys, bool awaitingPast);
  // No own event will be stamped at or before `upTo`.
  void promiseOwn(Nanoseconds upTo) { ownUpTo_ = std::max(ownUpTo_, upTo); }
  Nanoseconds ownUpTo() const { return ownUpTo_; }
  Nanoseconds friendUpTo() const { return friendUpTo_; }
  // Every event up to here is known to both sides.
  Nanoseconds confirmed() const { return std::min(ownUpTo_, friendUpTo_); }
  // The keys this side's player holds after its last event.
  std::vector<platform::Key> ownHeld() const;

  // The earliest event come since the last call, if any.
  std::optional<Nanoseconds> takeEarliestNew() { return std::exchange(earliestNew_, std::nullopt); }
  // Whether the events changed since the last call.
  bool takeChanged() { return std::exchange(changed_, false); }
  const MergedKeys& merged() const { return merged_; }
  // Forgets every event stamped after `stop`.
  void dropAfter(Nanoseconds stop) { merged_.dropAfter(stop); }

 private:
  void take(Player player, const run::KeyEvent& event);

  Player own_;
  MergedKeys merged_;
  Nanoseconds ownUpTo_ = 0;     // no own event will be stamped at or before it
  Nanoseconds friendUpTo_ = 0;  // nor one of the friend's
  std::optional<Nanoseconds> earliestNew_;
  bool changed_ = false;
};

}  // namespace net
