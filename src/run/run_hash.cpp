#include "run/run_hash.h"

#include <bit>
#include <type_traits>
#include <variant>

#include "game/record_fields.h"
#include "run/checkpoints.h"
#include "run/fnv1a.h"

namespace run {

namespace {

void addWord(Fnv1a& hash, std::uint64_t value) {
  for (int shift = 0; shift < 64; shift += 8) hash.add(static_cast<std::uint8_t>(value >> shift));
}

void addNumber(Fnv1a& hash, float value) { addWord(hash, std::bit_cast<std::uint32_t>(value)); }
void addNumber(Fnv1a& hash, double value) { addWord(hash, std::bit_cast<std::uint64_t>(value)); }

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
  hash.add(static_cast<int>(run.cycle.next()));
  hash.add(run.cycle.inPause() ? 1 : 0);
  return hash.value();
}

}  // namespace run
