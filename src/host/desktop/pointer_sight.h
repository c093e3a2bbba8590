#pragma once
// Whether the mouse pointer shows over the window. The game has no use for
// it: it is hidden while a game runs, and in full screen, so that it does
// not stand over the field; moved, it shows until it has rested a while.

#include <optional>

#include "platform/virtual_clock.h"

namespace host::desktop {

using platform::Nanoseconds;

// How long a moved pointer shows before it hides again.
inline constexpr Nanoseconds pointerRest = 2'000'000'000;

class PointerSight {
 public:
  // The mouse moved at the real instant `real`.
  void moved(Nanoseconds real) { movedAt_ = real; }
  // Whether the pointer shows at `real`, while a game runs or not and in
  // full screen or not.
  bool shown(bool gameRuns, bool fullScreen, Nanoseconds real) const {
    return !(gameRuns || fullScreen) || (movedAt_ && real - *movedAt_ < pointerRest);
  }

 private:
  std::optional<Nanoseconds> movedAt_;
};

}  // namespace host::desktop
