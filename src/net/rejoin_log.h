#pragma once
// The logs of a session over a new link. A link that closes pauses the game;
// over a new one each side sends its whole event log again, and the friend
// plays on once that log has come. A fresh side whose game went on without
// it (its program started again) also waits for the friend's log of its
// own keys, and plays on from the friend's present.

#include <vector>

#include "net/messages.h"
#include "run/key_event.h"

namespace net {

// A player's events up to `upTo` as log messages, the last of them marked
// last; `yours` when they are the keys of the side they go to.
std::vector<Log> logMessages(Player player, const std::vector<run::KeyEvent>& events,
                             Nanoseconds upTo, bool yours);

class RejoinLog {
 public:
  // The friend's log has come over the current link.
  bool arrived() const { return arrived_; }
  // A fresh side waiting for the log of a game gone on.
  bool awaitingPast() const { return awaitingPast_; }
  // This side's own keys up to here were played before it came back (0
  // when it has been in the game from its start).
  Nanoseconds ownPast() const { return ownPast_; }

  // A new link: the friend's log is to come over it.
  void newLink() { arrived_ = false; }
  // The game went on without this side: it waits for its past.
  void cameBack() {
    awaitingPast_ = true;
    arrived_ = false;
  }
  // The last of the friend's log came: true when this side was waiting for
  // its past, and now goes on from it.
  bool lastCame() {
    arrived_ = true;
    return awaitingPast_;
  }
  // This side goes on, its own keys up to `ownPast` those of the friend's
  // log.
  void wentOn(Nanoseconds ownPast) {
    awaitingPast_ = false;
    ownPast_ = ownPast;
  }

 private:
  bool arrived_ = true;
  bool awaitingPast_ = false;
  Nanoseconds ownPast_ = 0;
};

}  // namespace net
