/*
 * Looks up the key for a gamepad control in a constant table and turns buttons, stick moves and
 * disconnects into key events. All three go through change, which records in held_ the key each
 * control pressed and counts its holders across both controllers, so that only the first press and
 * the last release make an event. The stick is first reduced to a direction per axis, kept in
 * stick_, and then handled as two opposite controls.
 */
#include "host/pad_table.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

namespace keys = platform::keys;

// An empty key means the control does nothing in that place.
struct PadRow {
  PadControl control;
  std::optional<platform::Key> player1;
  std::optional<platform::Key> player2;
  std::optional<platform::Key> settings;  // either controller
};

constexpr std::optional<platform::Key> none = std::nullopt;

constexpr std::array rows = std::to_array<PadRow>({
    {PadControl::DpadUp, keys::up, none, keys::up},
    {PadControl::DpadDown, none, none, keys::down},
    {PadControl::DpadLeft, keys::left, keys::a, keys::left},
    {PadControl::DpadRight, keys::right, keys::d, keys::right},
    // The stick steers; only on the settings screen does it go up and down.
    {PadControl::StickUp, none, none, keys::up},
    {PadControl::StickDown, none, none, keys::down},
    {PadControl::StickLeft, keys::left, keys::a, keys::left},
    {PadControl::StickRight, keys::right, keys::d, keys::right},
    // Player 2 has no boost: Up is worm 1's.
    {PadControl::South, keys::up, none, none},
    {PadControl::Start, keys::enter, keys::enter, keys::enter},
    {PadControl::Back, keys::esc, keys::esc, keys::esc},
});

static_assert(rows.size() == padControlCount, "one row per control");

// keyForPad uses the control's value as the row number, so a row out of order would answer for
// another control; this stops the build instead.
constexpr bool inControlOrder() {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (static_cast<std::size_t>(rows[i].control) != i) return false;
  }
  return true;
}
static_assert(inControlOrder(), "rows are ordered by control");

std::size_t index(PadSlot slot) { return static_cast<std::size_t>(slot); }
std::size_t index(PadControl control) { return static_cast<std::size_t>(control); }

}  // namespace

std::optional<platform::Key> keyForPad(PadSlot slot, PadScreen screen, PadControl control) {
  const PadRow& row = rows[index(control)];
  if (screen == PadScreen::Settings) return row.settings;
  return slot == PadSlot::Player1 ? row.player1 : row.player2;
}

int stickDirection(int held, float value) {
  // Held one way, the stick stays held until it is back within the inner
  // edge of the dead zone.
  if (held != 0 && value * static_cast<float>(held) >= stickRelease) return held;
  if (std::fabs(value) >= stickPress) return value > 0 ? 1 : -1;
  return 0;
}

int PadKeys::holders(platform::Key key) const {
  int count = 0;
  for (const Held& held : held_)
    count += static_cast<int>(std::count(held.begin(), held.end(), key));
  return count;
}

void PadKeys::change(PadSlot slot, PadControl control, bool pressed, PadScreen screen,
                     std::vector<PadKeyEvent>& events) {
  std::optional<platform::Key>& held = held_[index(slot)][index(control)];
  if (pressed && !held) {
    const std::optional<platform::Key> key = keyForPad(slot, screen, control);
    // Nothing is recorded for a control without a key, so its release is silent too.
    if (!key) return;
    held = key;
    // This control is already counted, so 1 means nobody else holds the key.
    if (holders(*key) == 1) events.push_back({*key, true});
  } else if (!pressed && held) {
    // Copied before the reset empties the entry. The key comes from the record and not from the
    // table, as the screen may have changed since the press.
    const platform::Key key = *held;
    held.reset();
    if (holders(key) == 0) events.push_back({key, false});
  }
}

std::vector<PadKeyEvent> PadKeys::button(PadSlot slot, PadControl control, bool pressed,
                                         PadScreen screen) {
  std::vector<PadKeyEvent> events;
  change(slot, control, pressed, screen, events);
  return events;
}

std::vector<PadKeyEvent> PadKeys::stick(PadSlot slot, PadAxis axis, float value, PadScreen screen) {
  int& held = stick_[index(slot)][static_cast<std::size_t>(axis)];
  const int now = stickDirection(held, value);
  std::vector<PadKeyEvent> events;
  // A stick reports many values on its way; those that keep the direction end here.
  if (now == held) return events;
  const bool x = axis == PadAxis::X;
  const PadControl negative = x ? PadControl::StickLeft : PadControl::StickUp;
  const PadControl positive = x ? PadControl::StickRight : PadControl::StickDown;
  // The way it leaves goes up before the way it comes to goes down.
  if (held != 0) change(slot, held < 0 ? negative : positive, false, screen, events);
  if (now != 0) change(slot, now < 0 ? negative : positive, true, screen, events);
  held = now;
  return events;
}

std::vector<PadKeyEvent> PadKeys::disconnect(PadSlot slot) {
  std::vector<PadKeyEvent> events;
  for (std::size_t control = 0; control < padControlCount; ++control) {
    // The screen passed does not matter, because a release never looks at it. Controls that hold
    // nothing add no event.
    change(slot, static_cast<PadControl>(control), false, PadScreen::Game, events);
  }
  // Otherwise the next controller in this slot would start with a direction held, and its first
  // push that way would send nothing.
  stick_[index(slot)] = {};
  return events;
}

}  // namespace host
