#include "support/run.h"

#include <array>
#include <stdexcept>

#include "support/player.h"

namespace robustness {

namespace {

constexpr std::size_t headerBytes = 4;

// Clocks at start: mostly noon, some close to midnight so that games span it.
constexpr std::array<std::int64_t, 8> startClocks{
    platform::noonHundredths,
    platform::noonHundredths,
    platform::noonHundredths,
    platform::noonHundredths,
    platform::noonHundredths,
    platform::hundredthsPerDay - 30 * 100,  // 23:59:30.00
    platform::hundredthsPerDay - 1,         // 23:59:59.99
    0,                                      // 00:00:00.00
};

PlayStart startOf(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, headerBytes> header{};
  for (std::size_t k = 0; k < header.size() && k < bytes.size(); ++k) header[k] = bytes[k];
  PlayStart start;
  start.seed = header[0] | header[1] << 8 | header[2] << 16;
  start.clock = startClocks[header[3] % startClocks.size()];
  return start;
}

std::span<const std::uint8_t> commandsOf(std::span<const std::uint8_t> bytes) {
  return bytes.size() > headerBytes ? bytes.subspan(headerBytes) : std::span<const std::uint8_t>{};
}

// What a run played by the player under the check came to.
void fillReport(PlayReport& report, const run::ScriptRun& run, const InvariantCheck& check,
                const Player& player) {
  report.result = run.result();
  report.violation = check.violation();
  report.ticks = check.ticks();
  report.games = check.games();
  report.reached = check.reached();
  report.record = run.record();
  report.screen = run.machine().screen();
  report.replay.keyEvents = player.keyEvents();
}

}  // namespace

PlayReport play(CommandSource& commands, const PlayStart& start) {
  run::Script script;
  script.seed = start.seed % (run::maxSeed + 1);
  script.clock = start.clock;
  script.stop = start.stop;
  run::ScriptRun run(script);
  Player player(run.machine().keyboard(), commands);
  InvariantCheck check;
  run.addObserver(check);
  run.addObserver(player);

  PlayReport played;
  const auto ticksLeft = [&] { return start.maxTicks == 0 || check.ticks() < start.maxTicks; };
  while (!run.finished() && ticksLeft()) run.stepOnce();
  played.replay = script;
  fillReport(played, run, check, player);
  if (!ticksLeft()) played.replay.stop = played.result.virtualTime;
  return played;
}

PlayReport playBytes(std::span<const std::uint8_t> bytes, platform::Nanoseconds stop,
                     std::uint64_t maxTicks) {
  PlayStart start = startOf(bytes);
  start.stop = stop;
  start.maxTicks = maxTicks;
  ByteCommands commands(commandsOf(bytes));
  return play(commands, start);
}

namespace {

// Command bytes, as ByteCommands reads them, for the openings' inputs.
namespace command {
constexpr std::uint8_t chase = 0;  // then n: (n + 1) * 8 ticks steered by sight
constexpr std::uint8_t start = 16;
constexpr std::uint8_t setRow = 20;
constexpr std::uint8_t esc = 31;
}  // namespace command

// Settings rows.
enum Row : std::uint8_t { Growth = 2, Delay = 3, Length = 4, System = 5, Turning = 6, Players = 7 };

// A setting held to its bound, up or down, or moved a single step.
std::vector<std::uint8_t> toBound(Row row, bool up) {
  return {command::setRow, row, static_cast<std::uint8_t>(127 << 1 | (up ? 1 : 0))};
}
std::vector<std::uint8_t> oneStep(Row row, bool up) {
  return {command::setRow, row, static_cast<std::uint8_t>(up ? 1 : 0)};
}

std::vector<std::uint8_t> joined(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> bytes;
  for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// A seed and a clock (an index of startClocks) as the first four bytes.
std::vector<std::uint8_t> header(std::uint32_t seed, std::uint8_t clock) {
  return {static_cast<std::uint8_t>(seed), static_cast<std::uint8_t>(seed >> 8),
          static_cast<std::uint8_t>(seed >> 16), clock};
}

// Forwards every step to the observers of the input being played.
class Relay : public run::StepObserver {
 public:
  void observe(const cycle::Step& step, const game::Record& record,
               const platform::Machine& machine) override {
    for (run::StepObserver* observer : to) observer->observe(step, record, machine);
  }
  std::vector<run::StepObserver*> to;
};

// What an input has spent of its bounds.
class Spending : public run::StepObserver {
 public:
  explicit Spending(platform::Nanoseconds now) : start_(now), last_(now) {}
  void observe(const cycle::Step& step, const game::Record& /*record*/,
               const platform::Machine& machine) override {
    if (step.ran == game::Routine::Tick) ++ticks_;
    if (step.ran == game::Routine::SettingsPass) settingsTime_ += machine.now() - last_;
    last_ = machine.now();
  }
  bool within(const InputBounds& bounds) const {
    return ticks_ < bounds.ticks && settingsTime_ < bounds.settingsTime &&
           last_ - start_ < bounds.time;
  }

 private:
  platform::Nanoseconds start_;
  platform::Nanoseconds last_;
  std::uint64_t ticks_ = 0;
  platform::Nanoseconds settingsTime_ = 0;
};

}  // namespace

const std::vector<Opening>& openings() {
  using command::chase;
  static const std::vector<Opening> all{
      {"settings", header(1, 0)},
      {"settings before midnight", header(2, 6)},
      // A game begun at 23:59:30, some 20 s before midnight.
      {"game before midnight", joined({header(9, 5), {command::start, chase, 120}})},
      // Delay 0, turning 4, the fine system, two players, growth 200 and
      // length 150, still on the settings screen.
      {"settings at bounds",
       joined({header(3, 0), toBound(Delay, false), toBound(Turning, false), oneStep(System, true),
               oneStep(Players, true), toBound(Growth, true), toBound(Length, true)})},
      // The other ends: the longest delay, the widest turning, the least
      // growth and length.
      {"settings at the other bounds",
       joined({header(4, 0), toBound(Delay, true), toBound(Turning, true), toBound(Growth, false),
               toBound(Length, false)})},
      {"one player", joined({header(5, 0), {command::start}})},
      {"two players", joined({header(6, 0), oneStep(Players, true), {command::start}})},
      // Growth 200 and length 150 in the fine system, steered by sight.
      {"long worm", joined({header(71, 0),
                            oneStep(System, true),
                            toBound(Growth, true),
                            toBound(Length, true),
                            {command::start, chase, 255, chase, 255, chase, 200}})},
      // A game left by Esc: the results stored and the wipe begun.
      {"wipe", joined({header(8, 0), {command::start, chase, 30, command::esc}})},
  };
  return all;
}

struct OpeningPlays::Place {
  explicit Place(const Opening& opening);

  const Opening& opening;
  run::Script script;
  run::ScriptRun run;
  Relay relay;
  // The run, the checks and the player as the opening left them.
  run::ScriptRun::Saved saved;
  InvariantCheck check;
  std::optional<Player> player;
  // The generator still stands at the script's seed.
  bool seedable = false;
};

namespace {

run::Script scriptOf(const Opening& opening) {
  const PlayStart start = startOf(opening.bytes);
  run::Script script;
  script.seed = start.seed % (run::maxSeed + 1);
  script.clock = start.clock;
  script.stop = run::longestRun;
  return script;
}

}  // namespace

OpeningPlays::Place::Place(const Opening& opening)
    : opening(opening), script(scriptOf(opening)), run(script) {
  ByteCommands commands(commandsOf(opening.bytes));
  Player first(run.machine().keyboard(), commands, Player::AtEnd::Wait);
  InvariantCheck firstCheck;
  relay.to = {&firstCheck, &first};
  run.addObserver(relay);
  while (!run.finished() && !first.waiting()) run.stepOnce();
  relay.to.clear();
  const auto broken = [&](const std::string& what) {
    return std::logic_error(std::string("the opening \"") + opening.name + "\" " + what);
  };
  if (firstCheck.violation()) throw broken("breaks an invariant: " + *firstCheck.violation());
  if (!first.waiting()) throw broken("ends before its commands do");
  saved = run.save();
  check = firstCheck;
  player.emplace(first);
  seedable = run.machine().randomGenerator().state() == *script.seed;
}

OpeningPlays::OpeningPlays() {
  for (const Opening& opening : openings()) places_.push_back(std::make_unique<Place>(opening));
}

OpeningPlays::~OpeningPlays() = default;

std::size_t OpeningPlays::openingOf(std::span<const std::uint8_t> input) {
  return input.empty() ? 0 : input[0] % openings().size();
}

PlayReport OpeningPlays::play(std::span<const std::uint8_t> input, const InputBounds& bounds) {
  Place& place = *places_[openingOf(input)];
  run::ScriptRun& run = place.run;
  run.restore(place.saved);
  PlayReport report;
  report.replay = place.script;
  if (place.seedable) {
    std::uint32_t seed = 0;
    for (std::size_t k = 3; k >= 1; --k) seed = seed << 8 | (k < input.size() ? input[k] : 0);
    seed %= run::maxSeed + 1;
    run.machine().randomGenerator().seed(seed);
    report.replay.seed = seed;
  }
  InvariantCheck check = place.check;
  Player player = *place.player;
  Spending spent(run.machine().now());
  place.relay.to = {&check, &player, &spent};
  ByteCommands commands(commandsOf(input));
  player.playOn(commands, run.machine().now());
  while (!run.finished() && spent.within(bounds)) run.stepOnce();
  place.relay.to.clear();

  fillReport(report, run, check, player);
  report.replay.stop = report.result.virtualTime;
  return report;
}

}  // namespace robustness
