/*
 * Writes game checkpoints as lines of JSON, each with a fingerprint of the screen in place of its
 * contents. Every step goes through observe, which keeps the game number and writes a line when
 * the step ended a game; finish adds one closing line at the end of the run. Both pass through
 * write, which takes the time and the screen from the machine as they stand at that moment, so the
 * caller must report a step before running the next.
 */
#include "host/headless/checkpoints.h"

#include <array>
#include <cstdio>

#include "host/headless/game_end_name.h"
#include "host/headless/record_json.h"

namespace host::headless {

namespace {

class Fnv1a {
 public:
  void add(std::uint8_t byte) {
    hash_ ^= byte;
    hash_ *= prime;
  }
  // Low byte first by shifting, so the hash is the same on any byte order: 258 goes in as 2, 1, 0,
  // 0.
  void add(int value) {
    for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(value >> shift));
  }
  void add(const platform::Screen::Cell& cell) {
    add(cell.character);
    add(cell.colour);
  }
  std::uint64_t value() const { return hash_; }

 private:
  static constexpr std::uint64_t prime = 0x100000001B3ULL;
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

}  // namespace

std::string screenHash(const platform::Screen& screen) {
  using platform::Screen;
  Fnv1a hash;
  hash.add(screen.mode() == platform::ScreenMode::Graphics ? 1 : 0);
  for (const std::uint8_t pixel : screen.pixels()) hash.add(pixel);
  // Nothing separates the parts in the hash, so their order and widths are part of the result:
  // changing either changes the hashes and breaks comparison with stored ones.
  for (int row = 1; row <= Screen::textRows; ++row) {
    for (int column = 1; column <= Screen::columns; ++column)
      hash.add(screen.textCell(row, column));
  }
  for (int row = 1; row <= Screen::graphicsRows; ++row) {
    for (int column = 1; column <= Screen::columns; ++column) {
      hash.add(screen.graphicsTextCell(row, column));
    }
  }
  hash.add(screen.cursorRow());
  hash.add(screen.cursorColumn());
  hash.add(screen.textColour());
  // Sixteen hex digits, zero-padded, and the terminator.
  std::array<char, 17> text{};
  std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(hash.value()));
  return text.data();
}

nlohmann::ordered_json checkpointLine(std::uint64_t game, platform::Nanoseconds time,
                                      std::string_view end, const game::Record& record,
                                      const platform::Screen& screen) {
  nlohmann::ordered_json line;
  line["game"] = game;
  // Exact, as in the trace: nanoseconds below 2^53 divided once.
  line["t"] = static_cast<double>(time) / static_cast<double>(platform::nanosecondsPerMillisecond);
  line["end"] = std::string(end);
  line["record"] = recordJson(record);
  line["screen"] = screenHash(screen);
  return line;
}

void CheckpointWriter::observe(const game::Step& step, const game::Record& record,
                               const platform::Machine& machine) {
  // Counted before the end is looked at, so a step that does both is written under the new number.
  if (step.ran == game::Routine::ALKU) ++game_;
  if (step.end != game::GameEnd::None) write(gameEndName(step.end), record, machine);
}

void CheckpointWriter::finish(const game::Record& record, const platform::Machine& machine,
                              bool programEnded) {
  write(programEnded ? "exit" : "stop", record, machine);
}

void CheckpointWriter::write(std::string_view end, const game::Record& record,
                             const platform::Machine& machine) {
  out_ << checkpointLine(game_, machine.now(), end, record, machine.screen()).dump() << '\n';
  out_.flush();
}

}  // namespace host::headless
