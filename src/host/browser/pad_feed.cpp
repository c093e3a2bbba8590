/*
 * Turns whole gamepad readings into key events by comparing each one with what was kept from the
 * last. A reading passes through three steps: players whose pad is missing are released, new pads
 * take free players, then each seated pad's changes go through keys_. players_ ties a player's
 * slot to the browser's pad number and buttons_ holds that slot's last buttons, so both have to be
 * updated together when a pad goes.
 */
#include "host/browser/pad_feed.h"

#include <algorithm>

namespace host::browser {

namespace {

// The buttons of the standard layout the game takes.
struct StandardButton {
  unsigned button;
  PadControl control;
};

constexpr std::array standardButtons = std::to_array<StandardButton>({
    {0, PadControl::South},
    {8, PadControl::Back},
    {9, PadControl::Start},
    {12, PadControl::DpadUp},
    {13, PadControl::DpadDown},
    {14, PadControl::DpadLeft},
    {15, PadControl::DpadRight},
});

// The standard layout's left stick: axis 0 left to right, axis 1 up to down.
constexpr std::size_t stickX = 0;
constexpr std::size_t stickY = 1;

bool pressed(std::uint32_t buttons, unsigned button) { return ((buttons >> button) & 1U) != 0; }

// The first connected reading with this number wins. The pointer leads into the caller's span,
// which lets read() compare by address.
const PadReading* find(std::span<const PadReading> pads, int index) {
  const auto found = std::find_if(pads.begin(), pads.end(), [index](const PadReading& pad) {
    return pad.connected && pad.index == index;
  });
  return found == pads.end() ? nullptr : &*found;
}

}  // namespace

std::vector<PadKeyEvent> PadFeed::read(std::span<const PadReading> pads, PadScreen screen) {
  std::vector<PadKeyEvent> events;
  // Dropping comes before seating so that a freed player can be taken within the same reading:
  // with players 0 and 1 seated and pads 1 and 2 read, pad 2 becomes player 1 at once.
  dropGone(pads, events);
  seatNew(pads);
  for (const PadReading& pad : pads) {
    const auto seat = std::find(players_.begin(), players_.end(), pad.index);
    // A pad listed twice is taken only at its first entry; otherwise the second would be compared
    // with the first as if time had passed.
    if (!pad.connected || seat == players_.end() || find(pads, pad.index) != &pad) continue;
    takeChanges(static_cast<PadSlot>(seat - players_.begin()), pad, screen, events);
  }
  return events;
}

void PadFeed::dropGone(std::span<const PadReading> pads, std::vector<PadKeyEvent>& events) {
  for (std::size_t slot = 0; slot < padSlotCount; ++slot) {
    if (players_[slot] < 0 || find(pads, players_[slot]) != nullptr) continue;
    const std::vector<PadKeyEvent> released = keys_.disconnect(static_cast<PadSlot>(slot));
    events.insert(events.end(), released.begin(), released.end());
    players_[slot] = -1;
    // Cleared so that buttons already down on the slot's next pad count as fresh presses.
    buttons_[slot] = 0;
  }
}

void PadFeed::seatNew(std::span<const PadReading> pads) {
  // Pads that came at the same frame take the free players in the order of
  // their numbers; a third pad waits unplayed.
  std::vector<int> newcomers;
  for (const PadReading& pad : pads) {
    if (pad.connected && std::find(players_.begin(), players_.end(), pad.index) == players_.end())
      newcomers.push_back(pad.index);
  }
  std::sort(newcomers.begin(), newcomers.end());
  // Without this a number listed twice could take both players. It relies on the sort, as unique
  // only removes neighbours.
  newcomers.erase(std::unique(newcomers.begin(), newcomers.end()), newcomers.end());
  for (const int index : newcomers) {
    const auto free = std::find(players_.begin(), players_.end(), -1);
    if (free == players_.end()) return;
    *free = index;
  }
}

void PadFeed::takeChanges(PadSlot slot, const PadReading& pad, PadScreen screen,
                          std::vector<PadKeyEvent>& events) {
  const auto append = [&events](const std::vector<PadKeyEvent>& more) {
    events.insert(events.end(), more.begin(), more.end());
  };
  std::uint32_t& held = buttons_[static_cast<std::size_t>(slot)];
  for (const StandardButton& b : standardButtons) {
    const bool now = pressed(pad.buttons, b.button);
    // Only differing bits make events: with 0x1 held and 0x1001 read, button 0 is silent and
    // button 12 gives a DpadUp press.
    if (now != pressed(held, b.button)) append(keys_.button(slot, b.control, now, screen));
  }
  held = pad.buttons;
  // No last stick position is kept here, so keys_ gets both axes at every reading, changed or not.
  append(keys_.stick(slot, PadAxis::X, pad.axes[stickX], screen));
  append(keys_.stick(slot, PadAxis::Y, pad.axes[stickY], screen));
}

void PadFeed::letGo() {
  // No release events come out of this; the old key state is simply discarded.
  keys_ = PadKeys();
  buttons_ = {};
}

}  // namespace host::browser
