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

}  // namespace run
