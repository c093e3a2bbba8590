#include "host/browser/key_feed.h"

#include <algorithm>

#include "host/key_table.h"

namespace host::browser {

using headless::KeyAction;

KeyFeed::KeyFeed(std::int64_t startHundredths) { script_.clock = startHundredths; }

bool KeyFeed::keyEvent(std::string_view code, bool down, Nanoseconds at, platform::Keyboard& keyboard) {
  const auto key = host::keyForCode(code);
  if (!key) return false;
  const bool held = std::find(held_.begin(), held_.end(), *key) != held_.end();
  if (down == held) return false;
  if (down) {
    held_.push_back(*key);
  } else {
    std::erase(held_, *key);
  }
  send(*key, down ? KeyAction::Press : KeyAction::Release, at, keyboard);
  return true;
}

void KeyFeed::releaseHeld(Nanoseconds at, platform::Keyboard& keyboard) {
  // Released one by one, in the order they went down, so that the replay
  // says exactly what the keyboard got.
  for (const platform::Key key : held_) send(key, KeyAction::Release, at, keyboard);
  held_.clear();
}

void KeyFeed::send(platform::Key key, KeyAction action, Nanoseconds at, platform::Keyboard& keyboard) {
  // An event stamped at or before the keyboard's last delivery would take
  // effect later than its stamp says, and the saved replay would not match.
  latest_ = std::max({latest_, at, keyboard.deliveredUpTo() + 1});
  if (action == KeyAction::Press) {
    keyboard.press(key, latest_);
  } else {
    keyboard.release(key, latest_);
  }
  script_.keyEvents.push_back({latest_, action, key});
}

headless::Script KeyFeed::replay(Nanoseconds stop) const {
  headless::Script script = script_;
  script.stop = std::max(stop, latest_);
  return script;
}

}  // namespace host::browser
