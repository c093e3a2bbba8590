#pragma once
// The page's keys as the emulated keyboard gets them: each KeyboardEvent.code
// goes through the one key table (a gamepad's keys through the gamepad
// table) and the one input path (run::KeyInput), and every event delivered
// is kept, so that what was played can be saved as a replay script.

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "run/key_input.h"
#include "run/script.h"

namespace host::browser {

using platform::Nanoseconds;

class KeyFeed {
 public:
  // A feed for a machine switched on at this time of day.
  explicit KeyFeed(std::int64_t startHundredths);

  // A key of the page went down or up, wanted at `at`. Codes the table does
  // not know, a press of a key already down (the browser's own repeat) and a
  // release of a key not down are dropped. Says whether the keyboard got
  // the event.
  bool keyEvent(std::string_view code, bool down, Nanoseconds at, platform::Keyboard& keyboard);
  // The same for a PC key itself (a gamepad's, through its table).
  bool keyEvent(platform::Key key, bool down, Nanoseconds at, platform::Keyboard& keyboard);

  // Every key still down goes up at `at` (the page lost the keyboard).
  void releaseHeld(Nanoseconds at, platform::Keyboard& keyboard);

  // The events that come next were taken from the page at once.
  void newBatch() { input_.newBatch(); }
  // The machine goes on from virtual time `now`.
  void goneOnFrom(Nanoseconds now) { input_.goneOnFrom(now); }

  // What was played so far: the time of day at the start, every key event,
  // and a stop at `stop`.
  run::Script replay(Nanoseconds stop) const;

 private:
  run::KeyInput input_;
  run::Script script_;
};

}  // namespace host::browser
