#include "bench_game.h"

#include "play/food.h"
#include "play/game_set_up.h"
#include "play/tick.h"
#include "settings/settings_screen.h"

namespace bench {

namespace {

constexpr float top = 110;
constexpr float firstColumn = 110;
// Columns 6 pixels apart: a head never meets the squares of the column
// before (3 pixels wide, worm 2's 3 pixels to the right of worm 1's).
constexpr float columnGap = 6;
constexpr int columns = 60;
// 2 pixels a tick: from y 110 the wall at 380 is 135 ticks away.
constexpr int ticksPerColumn = 120;
// Out of every column's way, to the right of the last one.
constexpr float foodX = 520;
constexpr float foodY = 360;
// Where the older history entries lie: off the columns, never drawn.
constexpr float oldX = 530;
constexpr float oldY = 120;

}  // namespace

game::Record settingsDefaults() {
  game::Record r;
  r.PII_d = 3.141592653589;
  r.GOL1 = 2;
  r.GOL2 = 10;
  r.KAS = 30;
  r.KOU = 20;
  r.SYS = 0;
  r.PEL = 1;
  r.ZPD = 20000;
  r.ZP = 20000;
  r.ZPEED = 20000;
  r.PIT = 20;
  r.PIT2 = 20;
  r.AR = {2, 10, 30, 1000, 20, 0, 20, 1};
  r.X[0] = 420;
  r.Y[0] = 240;
  r.X2[0] = 220;
  r.Y2[0] = 240;
  return r;
}

StraightGame::StraightGame(int players, int length) : r_(settingsDefaults()) {
  pc_.randomGenerator().seed(4242);
  r_.PEL = static_cast<float>(players);
  r_.PIT = static_cast<float>(length);
  r_.PIT2 = r_.PIT;
  settings::JEE(r_, pc_);
  for (game::History* history : {&r_.X, &r_.X2}) history->fill(oldX);
  for (game::History* history : {&r_.Y, &r_.Y2}) history->fill(oldY);
  redrawArena();
}

void StraightGame::redrawArena() {
  play::ALKU(r_, pc_);
  play::drawFood(r_, pc_, 0);
  r_.HX = foodX;
  r_.HY = foodY;
  play::drawFood(r_, pc_, play::foodColour);
  column_ = 0;
  startColumn();
}

void StraightGame::startColumn() {
  r_.X[0] = firstColumn + columnGap * static_cast<float>(column_);
  r_.Y[0] = top;
  r_.X2[0] = r_.X[0] + columnGap / 2;
  r_.Y2[0] = top;
  ticksInColumn_ = 0;
}

bool StraightGame::tick() {
  ++ticksInColumn_;
  return play::tick(r_, pc_) == game::GameEnd::None;
}

bool StraightGame::nextColumnIfDue() {
  if (ticksInColumn_ < ticksPerColumn) return false;
  if (++column_ == columns) return true;
  startColumn();
  return false;
}

}  // namespace bench
