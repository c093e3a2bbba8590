#pragma once
// A key going down or up at a virtual time: what a replay holds, what a host
// sends into the emulated keyboard, and what a recording writes.

#include "platform/keyboard.h"
#include "platform/virtual_clock.h"

namespace run {

enum class KeyAction { Press, Release };

struct KeyEvent {
  platform::Nanoseconds at = 0;
  KeyAction action = KeyAction::Press;
  platform::Key key{};
  bool operator==(const KeyEvent&) const = default;
};

// Queues the event in the keyboard, to take effect at its stamp: the one way
// a replay's, a host's or the merged online events reach the keyboard.
void queueKeyEvent(platform::Keyboard& keyboard, const KeyEvent& event);

}  // namespace run
