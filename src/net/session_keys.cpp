/*
 * Merges both players' events and holds each message from the friend to the time up to which that
 * player's keys were declared complete. Events from the friend's messages also pass through take,
 * which records the earliest new stamp, so the caller can tell how far back the run is affected.
 */
#include "net/session_keys.h"

#include <string>

#include "run/milliseconds.h"

namespace net {

namespace {

std::string shownTime(Nanoseconds time) { return run::formatMilliseconds(time) + " ms"; }

}  // namespace

// Leaves earliestNew_ alone, unlike take: that one tells only of events brought by messages.
void SessionKeys::addOwn(const run::KeyEvent& event) {
  merged_.add(own_, event);
  changed_ = true;
  ownUpTo_ = event.at;
}

void SessionKeys::take(Player player, const run::KeyEvent& event) {
  merged_.add(player, event);
  earliestNew_ = std::min(earliestNew_.value_or(event.at), event.at);
  changed_ = true;
}

void SessionKeys::takeFriends(const Keys& keys, bool fromLog) {
  if (keys.player != friendPlayer()) {
    throw MessageError("keys of player " + std::to_string(static_cast<int>(keys.player)) +
                       " from player " + std::to_string(static_cast<int>(friendPlayer())));
  }
  for (const run::KeyEvent& event : keys.events) {
    // The bound moves only after the loop, so a message's events are all held to the earlier
    // promise: after 100, an event at 100 is refused and one at 101 taken.
    if (event.at <= friendUpTo_) {
      // A log sends again what may have been lost: what came already is
      // known, and must be what it was.
      if (fromLog && merged_.has(keys.player, event)) continue;
      throw MessageError("an event at " + shownTime(event.at) +
                         ", after saying none would come up to " + shownTime(friendUpTo_));
    }
    take(keys.player, event);
  }
  if (keys.upTo < friendUpTo_ && !fromLog) {
    throw MessageError("upTo " + shownTime(keys.upTo) + " after " + shownTime(friendUpTo_));
  }
  // An early part of a log may end before what is already known, so the bound is never lowered.
  friendUpTo_ = std::max(friendUpTo_, keys.upTo);
}

void SessionKeys::takeOwnPast(const Keys& keys, bool awaitingPast) {
  if (keys.player != own_) {
    throw MessageError("a log of this side's keys for player " +
                       std::to_string(static_cast<int>(keys.player)));
  }
  for (const run::KeyEvent& event : keys.events) {
    // A side that knows its keys takes none from the friend: what the
    // friend has of them must be what it sent.
    if (event.at <= ownUpTo_ || !awaitingPast) {
      if (merged_.has(own_, event)) continue;
      throw MessageError("a log of this side's keys with an event at " + shownTime(event.at) +
                         " it never sent");
    }
    take(own_, event);
  }
  // Each part of the log raises the bound, and the next part's events are checked against it.
  if (awaitingPast) ownUpTo_ = std::max(ownUpTo_, keys.upTo);
}

// Replays the events in order: a repeated press adds nothing and a release of a key not down is
// ignored. Press A, press D, release A leaves D.
std::vector<platform::Key> SessionKeys::ownHeld() const {
  std::vector<platform::Key> down;
  for (const run::KeyEvent& event : merged_.eventsOf(own_)) {
    const auto held = std::find(down.begin(), down.end(), event.key);
    if (event.action == run::KeyAction::Press && held == down.end()) down.push_back(event.key);
    if (event.action == run::KeyAction::Release && held != down.end()) down.erase(held);
  }
  return down;
}

}  // namespace net
