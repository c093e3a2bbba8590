#pragma once
// The simulator's script: the seed, the time of day at program start, the key
// events with their virtual times, the jumps of virtual time, the port bytes
// forced at given reads, and when to stop. One statement a line; `#` starts a
// comment:
//
//   seed 4242              # the generator's state right after start-up
//   clock 23:59:58.50      # time of day at program start (12:00:00.00)
//   at 500 press enter     # milliseconds since program start
//   at 1200.5 release enter
//   at 3000 skip-to 3400   # virtual time jumps forward, between two steps
//   on-read 40 byte 129    # from the 40th port read on, the port holds 129
//   stop 60000             # end the run here if the program still runs
//
// A replay written by the desktop game is such a script.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/virtual_clock.h"
#include "run/key_event.h"

namespace run {

// The largest state of the 24-bit generator.
inline constexpr std::uint32_t maxSeed = (1u << 24) - 1;

// From the read-th read of the keyboard port on (counting from 1), the port's
// latest byte is `byte` until a later key event changes it.
struct PortByteOnRead {
  std::uint64_t read = 1;
  std::uint8_t byte = 0;
  bool operator==(const PortByteOnRead&) const = default;
};

// Virtual time jumps forward from `at` to `to` (a host that fell far behind
// real time and caught up). It happens between two steps of the program
// cycle, at the first one where the virtual time has reached `at`.
struct ClockSkip {
  platform::Nanoseconds at = 0;
  platform::Nanoseconds to = 0;  // later than `at`
  bool operator==(const ClockSkip&) const = default;
};

struct Script {
  std::optional<std::uint32_t> seed;  // generator state after start-up
  std::optional<std::int64_t> clock;  // hundredths since midnight at start
  std::optional<platform::Nanoseconds> stop;
  std::vector<KeyEvent> keyEvents;  // in non-decreasing time order
  std::vector<ClockSkip> skips;     // in non-decreasing time order
  std::vector<PortByteOnRead> portBytes;
  bool operator==(const Script&) const = default;
};

// A script that cannot be read; what() is "FILE:LINE: what is wrong", the
// file's name and the offending word escaped and cut short (quoted_text.h).
class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& message, std::int64_t line)
      : std::runtime_error(message), line_(line) {}
  // The line the error is on, from 1.
  std::int64_t line() const { return line_; }

 private:
  std::int64_t line_;
};

// Reads a script; `fileName` names it in error messages. Throws ScriptError
// at the first statement that is malformed, repeated or out of time order.
Script parseScript(std::string_view text, std::string_view fileName);

// Writes a script back in the same format: parseScript(formatScript(s)) == s.
// Key events and skips are written in one time line.
std::string formatScript(const Script& script);

// The statement of one key event or skip, without its newline:
// "at 1.5 press enter", "at 3000 skip-to 3400".
std::string keyEventStatement(const KeyEvent& event);
std::string clockSkipStatement(const ClockSkip& skip);

// The script name of a key ("esc", "kp8", "code 59", "ext 71"); a key with
// no name of its own is written by its set-1 code.
std::string keyName(platform::Key key);
// The key a name of its own stands for ("esc", "kp8", "a"), or nothing for a
// word that names none.
std::optional<platform::Key> namedKey(std::string_view name);

}  // namespace run
