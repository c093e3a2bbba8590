#pragma once
// The page's gamepads as the game gets them. At every animation frame the
// page reads each pad's buttons and axes, in the browser's standard layout,
// and hands them over as they are; here each change becomes key events of
// the one gamepad table, so that a pad reaches the game exactly as keys do.
// The first pad is player 1's and the second player 2's, as long as they
// stay; a pad that is gone lets go of everything it held.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/pad_table.h"

namespace host::browser {

// The axes the page reads of a pad: the standard layout's two sticks.
inline constexpr std::size_t padAxisCount = 4;
// The most pads the page hands over at once.
inline constexpr std::size_t padReadingCount = 8;

// One pad as the page read it.
struct PadReading {
  int index = 0;  // the browser's number for the pad
  bool connected = false;
  std::uint32_t buttons = 0;  // bit i: button i is pressed
  std::array<float, padAxisCount> axes{};
};

class PadFeed {
 public:
  // Every pad the page read at one frame (a pad not among them is gone),
  // with the game on `screen`: the key events of what changed since the
  // last reading, pads gone first, then each pad's changes in the order of
  // the reading (the page orders it by when the browser says each pad
  // last changed, so that the game sees the latest change last).
  std::vector<PadKeyEvent> read(std::span<const PadReading> pads, PadScreen screen);

  // The page lost the keyboard and every key went up: what the pads hold
  // counts as new at the next reading. Each pad keeps its player.
  void letGo();

  // The browser's number of the pad that plays for each player, -1 for none.
  const std::array<int, padSlotCount>& players() const { return players_; }

 private:
  void dropGone(std::span<const PadReading> pads, std::vector<PadKeyEvent>& events);
  void seatNew(std::span<const PadReading> pads);
  void takeChanges(PadSlot slot, const PadReading& pad, PadScreen screen,
                   std::vector<PadKeyEvent>& events);

  PadKeys keys_;
  std::array<int, padSlotCount> players_{-1, -1};
  // The buttons each player's pad held at the last reading.
  std::array<std::uint32_t, padSlotCount> buttons_{};
};

}  // namespace host::browser
