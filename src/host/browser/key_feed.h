#pragma once
// The page's keys as the emulated keyboard gets them: each KeyboardEvent.code
// goes through the one key table, each press and release is stamped with the
// virtual time it takes effect at, and every event is kept, so that what was
// played can be saved as a replay script.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/headless/script.h"
#include "platform/keyboard.h"

namespace host::browser {

using platform::Nanoseconds;

class KeyFeed {
 public:
  // A feed for a machine switched on at this time of day.
  explicit KeyFeed(std::int64_t startHundredths);

  // A key of the page went down or up. It reaches the keyboard at `at`, or
  // later: after the latest stamp so far and after what the keyboard has
  // already delivered, so that it takes effect exactly at its stamp. Codes
  // the table does not know, a press of a key already down (the browser's
  // own repeat) and a release of a key not down are dropped. Says whether
  // the keyboard got the event.
  bool keyEvent(std::string_view code, bool down, Nanoseconds at, platform::Keyboard& keyboard);

  // Every key still down goes up at `at` (the page lost the keyboard).
  void releaseHeld(Nanoseconds at, platform::Keyboard& keyboard);

  // Whether any key is down.
  bool anyHeld() const { return !held_.empty(); }

  // What was played so far: the time of day at the start, every key event,
  // and a stop at `stop`.
  headless::Script replay(Nanoseconds stop) const;

 private:
  void send(platform::Key key, headless::KeyAction action, Nanoseconds at, platform::Keyboard& keyboard);

  headless::Script script_;
  std::vector<platform::Key> held_;
  Nanoseconds latest_ = 0;
};

}  // namespace host::browser
