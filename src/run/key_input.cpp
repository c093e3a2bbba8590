/*
 * Drops key events that would change nothing, gives the rest stamps that never go backwards, and
 * queues them; releaseHeld goes through the same deliver.
 */
#include "run/key_input.h"

#include <algorithm>

namespace run {

using platform::Nanoseconds;

Nanoseconds KeyInput::stampFor(const platform::Keyboard& keyboard, Nanoseconds wanted) {
  // A batch that the machine has gone on past moves later as a whole.
  shift_ = std::max(shift_, goneOnFrom_ + 1 - wanted);
  // With goneOnFrom_ at 100, events of one batch wanted at 90 and 95 share shift 11 and get 101
  // and 106, unless another bound is later.
  latest_ = std::max({wanted + shift_, latest_, keyboard.deliveredUpTo() + 1});
  return latest_;
}

std::optional<KeyEvent> KeyInput::deliver(platform::Keyboard& keyboard, platform::Key key,
                                          KeyAction action, Nanoseconds wanted) {
  const bool pressed = action == KeyAction::Press;
  if (keyboard.heldOnceQueued(key) == pressed) return std::nullopt;
  const KeyEvent event{stampFor(keyboard, wanted), action, key};
  queueKeyEvent(keyboard, event);
  return event;
}

std::vector<KeyEvent> KeyInput::releaseHeld(platform::Keyboard& keyboard, Nanoseconds wanted) {
  std::vector<KeyEvent> released;
  for (const platform::Key key : keyboard.heldOnceQueued()) {
    if (const auto event = deliver(keyboard, key, KeyAction::Release, wanted))
      released.push_back(*event);
  }
  return released;
}

// Kept as a maximum, so an earlier time cannot lower the bound.
void KeyInput::goneOnFrom(Nanoseconds now) { goneOnFrom_ = std::max(goneOnFrom_, now); }

}  // namespace run
