#pragma once
// The one way a live host's keys enter the emulated keyboard. A key takes
// effect at exactly its stamp, so that a replay of what was delivered plays
// the same game; the stamp is the time the host wants, moved later where it
// must be:
// - never before the place of the cycle the machine has gone on from; when
//   that moves the first event of a batch (the keys a host took at once)
//   later, the rest move with it, so that a key tapped within one sleep of
//   the host keeps its press and its release as far apart as they were;
// - never at or before what the keyboard has already delivered (a port
//   read, a flush, a discard), which would count it at a later read;
// - never before the latest key event, which would reorder them.
//
// Which keys are down is the keyboard's own knowledge: a press of a key
// already down (the host's own repeat) and a release of a key that is not
// (one pressed before the window had the keyboard) change nothing and are
// dropped.

#include <optional>
#include <vector>

#include "platform/keyboard.h"
#include "run/key_event.h"

namespace run {

class KeyInput {
 public:
  // A key went down or up, wanted at `wanted`; the event as the keyboard got
  // it, or nothing when it was dropped.
  std::optional<KeyEvent> deliver(platform::Keyboard& keyboard, platform::Key key, KeyAction action,
                                  platform::Nanoseconds wanted);
  // Every key down goes up (the host lost the keyboard), one by one in the
  // order they went down, so that a recording says exactly what the
  // keyboard got.
  std::vector<KeyEvent> releaseHeld(platform::Keyboard& keyboard, platform::Nanoseconds wanted);

  // The events that come next were taken at once.
  void newBatch() { shift_ = 0; }
  // The machine goes on from virtual time `now`: a key taken from here on
  // comes after it.
  void goneOnFrom(platform::Nanoseconds now);

  bool operator==(const KeyInput&) const = default;

 private:
  platform::Nanoseconds stampFor(const platform::Keyboard& keyboard, platform::Nanoseconds wanted);

  platform::Nanoseconds latest_ = 0;
  platform::Nanoseconds goneOnFrom_ = -1;
  platform::Nanoseconds shift_ = 0;
};

}  // namespace run
