/*
 * Folds a run's state into one 64-bit number by feeding its parts to a single FNV-1a hash in a
 * fixed order. No names or separators go in, so the order of the calls and the width of each value
 * are part of the result: changing either changes the hash of every run.
 */
#include "run/run_hash.h"

#include <cstring>
#include <type_traits>
#include <variant>

#include "game/record_fields.h"
#include "run/checkpoints.h"
#include "run/fnv1a.h"

namespace run {

namespace {

// Feeds the low byte first by shifting, so the result doesn't depend on the machine's byte order:
// 0x0102 goes in as 02, 01 and six zeros.
void addWord(Fnv1a& hash, std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) hash.add(static_cast<std::uint8_t>(value >> shift));
}

// A number by its bits, so that the page's build (whose C++ library has no
// std::bit_cast) hashes it as the desktop's does.
template <typename Bits, typename Number>
void addBits(Fnv1a& hash, Number value) {
  // A float's 32 bits are widened by addWord(), so it takes eight bytes like a double. Hashing
  // bits also tells 0.0 from -0.0, which compare equal.
  static_assert(sizeof(Bits) == sizeof(Number));
  Bits bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  addWord(hash, bits);
}

void addNumber(Fnv1a& hash, float value) { addBits<std::uint32_t>(hash, value); }
void addNumber(Fnv1a& hash, double value) { addBits<std::uint64_t>(hash, value); }

void addRecord(Fnv1a& hash, const game::Record& record) {
  for (const game::Field& field : game::recordFields()) {
    std::visit(
        [&hash, &record](auto member) {
          const auto& value = record.*member;
          if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(value)>>) {
            addNumber(hash, value);
          } else {
            for (const float entry : value) addNumber(hash, entry);
          }
        },
        field.member);
  }
}

}  // namespace

std::uint64_t runHash(const RunState& run) {
  Fnv1a hash;
  addRecord(hash, run.record);
  const platform::Machine& machine = run.machine;
  hash.add(screenHash(machine.screen()));
  hash.add(machine.keyboard().deliveredState());
  addWord(hash, static_cast<std::uint64_t>(machine.now()));
  addWord(hash, machine.busyWaitPasses());
  addWord(hash, static_cast<std::uint64_t>(machine.timeOfDay().startHundredths()));
  addWord(hash, machine.randomGenerator().state());
  hash.add(machine.programEnded() ? 1 : 0);
  hash.add(machine.exitStatus());
  // The routine goes in by its enum number, so renumbering game::Routine changes the hash.
  hash.add(static_cast<int>(run.cycle.next()));
  hash.add(run.cycle.inPause() ? 1 : 0);
  return hash.value();
}

}  // namespace run
