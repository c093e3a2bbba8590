/*
 * Turns the steps of a run into numbered JSON lines. observe() keeps the game and tick counters
 * and, for tick steps only, has traceLine() build the object that it writes out.
 */
#include "run/trace.h"

#include "game/routine.h"
#include "run/json_number.h"

namespace run {

// The ordered object keeps keys in the order they are assigned, so moving a line here changes the
// trace. For "t", 1200500000 ns gives 1200.5.
nlohmann::ordered_json traceLine(std::uint64_t game, std::uint64_t tick, platform::Nanoseconds time,
                                 const game::Record& r, game::GameEnd end) {
  nlohmann::ordered_json line;
  line["game"] = game;
  line["tick"] = tick;
  // Nanoseconds below 2^53 are exact doubles and the quotient is correctly
  // rounded, so the shortest form of the result is the exact decimal.
  line["t"] = static_cast<double>(time) / static_cast<double>(platform::nanosecondsPerMillisecond);
  line["B!"] = floatNumber(r.B);
  line["X!(0)"] = floatNumber(r.X[0]);
  line["Y!(0)"] = floatNumber(r.Y[0]);
  line["X2!(0)"] = floatNumber(r.X2[0]);
  line["Y2!(0)"] = floatNumber(r.Y2[0]);
  line["A#"] = doubleNumber(r.A_d);
  line["B#"] = doubleNumber(r.B_d);
  line["PIT!"] = floatNumber(r.PIT);
  line["PIT2!"] = floatNumber(r.PIT2);
  line["SCR!"] = floatNumber(r.SCR);
  line["SCR2!"] = floatNumber(r.SCR2);
  line["ZPEED!"] = floatNumber(r.ZPEED);
  line["SP!"] = floatNumber(r.SP);
  line["TU!"] = floatNumber(r.TU);
  line["HX!"] = floatNumber(r.HX);
  line["HY!"] = floatNumber(r.HY);
  line["GOL!"] = floatNumber(r.GOL);
  line["TIM!"] = floatNumber(r.TIM);
  line["N72!"] = floatNumber(r.N72);
  line["N75!"] = floatNumber(r.N75);
  line["N77!"] = floatNumber(r.N77);
  line["N30!"] = floatNumber(r.N30);
  line["N32!"] = floatNumber(r.N32);
  const std::string_view endName = game::gameEndName(end);
  // An empty name becomes null, so "end" is present on every line.
  if (endName.empty()) {
    line["end"] = nullptr;
  } else {
    line["end"] = endName;
  }
  return line;
}

void TraceWriter::observe(const cycle::Step& step, const game::Record& record,
                          const platform::Machine& machine) {
  // Counting starts at set-up, before any tick, so a game's first tick is number 1. The set-up
  // step itself writes nothing.
  if (step.ran == game::Routine::ALKU) {
    ++game_;
    tick_ = 0;
  }
  if (step.ran != game::Routine::Tick) return;
  ++tick_;
  // dump() without an indent keeps the object on one line.
  out_ << traceLine(game_, tick_, machine.now(), record, step.end).dump() << '\n';
}

}  // namespace run
