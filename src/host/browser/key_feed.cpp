/*
 * Passes page keys through input_ to the keyboard and logs the resulting events in script_, which
 * replay() copies.
 */
#include "host/browser/key_feed.h"

#include <algorithm>

#include "host/key_table.h"

namespace host::browser {

using run::KeyAction;

KeyFeed::KeyFeed(std::int64_t startHundredths) { script_.clock = startHundredths; }

bool KeyFeed::keyEvent(std::string_view code, bool down, Nanoseconds at,
                       platform::Keyboard& keyboard) {
  const auto key = host::keyForCode(code);
  return key && keyEvent(*key, down, at, keyboard);
}

bool KeyFeed::keyEvent(platform::Key key, bool down, Nanoseconds at, platform::Keyboard& keyboard) {
  const auto event =
      input_.deliver(keyboard, key, down ? KeyAction::Press : KeyAction::Release, at);
  // Only an event that deliver returns is logged, so a dropped repeat leaves no trace in the
  // replay.
  if (event) script_.keyEvents.push_back(*event);
  return event.has_value();
}

void KeyFeed::releaseHeld(Nanoseconds at, platform::Keyboard& keyboard) {
  // These releases are logged too, otherwise the keys would stay down in the replay.
  for (const run::KeyEvent& event : input_.releaseHeld(keyboard, at))
    script_.keyEvents.push_back(event);
}

run::Script KeyFeed::replay(Nanoseconds stop) const {
  run::Script script = script_;
  const Nanoseconds latest = script.keyEvents.empty() ? 0 : script.keyEvents.back().at;
  // The stop never precedes the last event: a stop of 100 with an event at 120 becomes 120.
  script.stop = std::max(stop, latest);
  return script;
}

}  // namespace host::browser
