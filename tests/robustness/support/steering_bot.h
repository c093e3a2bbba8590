#pragma once
// Steering by sight: which way a worm should turn next to get nearer the
// food without running into a wall or a trail, the trail it is about to draw
// included.

#include <cstdint>
#include <vector>

#include "game/record.h"
#include "platform/screen.h"

namespace robustness {

enum class Turn { Left, Straight, Right };

class SteeringBot {
 public:
  // The turn for worm 1 or worm 2 (`worm` 1 or 2) at its head and heading in
  // the record: the way to the food when that stays clear over the next
  // ticks, otherwise the way that stays clear longest.
  Turn chooseTurn(const game::Record& r, const platform::Screen& screen, int worm);

 private:
  friend class Lookahead;
  // The squares a planned path would draw, by pixel: marked with the number
  // of the plan being tried, so that no plan has to clear them.
  std::vector<std::uint16_t> marks_;
  std::uint16_t plan_ = 0;
};

}  // namespace robustness
