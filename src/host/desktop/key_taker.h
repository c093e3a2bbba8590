#pragma once
// What takes the keys of the window's keyboard and gamepads when something
// other than a live run on this machine plays the game: an online session,
// whose peer stamps them itself.

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/virtual_clock.h"

namespace host::desktop {

class KeyTaker {
 public:
  virtual ~KeyTaker() = default;
  // A key went down or up at the real instant `arrival` of the monotonic
  // clock.
  virtual void keyChanged(platform::Key key, bool pressed, platform::Nanoseconds arrival) = 0;
  // The window lost the keyboard at `arrival`: every key held goes up.
  virtual void releaseHeldKeys(platform::Nanoseconds arrival) = 0;
};

}  // namespace host::desktop
