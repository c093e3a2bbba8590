/*
 * Turns the state at each game end into one line of JSON. The writer watches the steps of a run,
 * counts the set-ups and has the record and the screen's hash put into each line. The closing line
 * comes only from finish, to be called after the last step.
 */
#include "run/checkpoints.h"

#include "game/routine.h"
#include "run/fnv1a.h"
#include "run/record_json.h"

namespace run {

std::string screenHash(const platform::Screen& screen) {
  using platform::Screen;
  Fnv1a hash;
  hash.add(screen.mode() == platform::ScreenMode::Graphics ? 1 : 0);
  // The overloads of add differ in width: a uint8_t adds one byte, an int four. Changing a type or
  // the order here changes the hash of the same screen.
  for (const std::uint8_t pixel : screen.pixels()) hash.add(pixel);
  const auto addCell = [&hash](const Screen::Cell& cell) {
    hash.add(cell.character);
    hash.add(cell.colour);
  };
  for (int row = 1; row <= Screen::textRows; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) addCell(screen.textCell(row, column));
  }
  // Both grids count in either mode, so a difference in the one not in use shows too.
  for (int row = 1; row <= Screen::graphicsRows; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      addCell(screen.graphicsTextCell(row, column));
    }
  }
  hash.add(screen.cursorRow());
  hash.add(screen.cursorColumn());
  hash.add(screen.textColour());
  return hash.hex();
}

nlohmann::ordered_json checkpointLine(std::uint64_t game, platform::Nanoseconds time,
                                      std::string_view end, const game::Record& record,
                                      const platform::Screen& screen) {
  nlohmann::ordered_json line;
  // The JSON type keeps insertion order, which fixes the order of the fields for a plain diff.
  line["game"] = game;
  // Exact, as in the trace: nanoseconds below 2^53 divided once.
  line["t"] = static_cast<double>(time) / static_cast<double>(platform::nanosecondsPerMillisecond);
  line["end"] = std::string(end);
  line["record"] = recordJson(record);
  line["screen"] = screenHash(screen);
  return line;
}

void CheckpointWriter::observe(const cycle::Step& step, const game::Record& record,
                               const platform::Machine& machine) {
  if (step.ran == game::Routine::ALKU) ++game_;
  if (step.end != game::GameEnd::None) write(game::gameEndName(step.end), record, machine);
}

void CheckpointWriter::finish(const game::Record& record, const platform::Machine& machine,
                              bool programEnded) {
  write(programEnded ? "exit" : "stop", record, machine);
}

void CheckpointWriter::write(std::string_view end, const game::Record& record,
                             const platform::Machine& machine) {
  out_ << checkpointLine(game_, machine.now(), end, record, machine.screen()).dump() << '\n';
  // Flushed so that the lines so far are out even if the run breaks off.
  out_.flush();
}

}  // namespace run
