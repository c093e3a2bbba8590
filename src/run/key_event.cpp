/*
 * Passes a key event to the keyboard as a press or release at its stamp.
 */
#include "run/key_event.h"

namespace run {

void queueKeyEvent(platform::Keyboard& keyboard, const KeyEvent& event) {
  if (event.action == KeyAction::Press) {
    keyboard.press(event.key, event.at);
  } else {
    keyboard.release(event.key, event.at);
  }
}

}  // namespace run
