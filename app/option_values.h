#pragma once
// How the programs read their options' values: numbers and times as the
// scripts read them (decimal digits only, so that "--seed 010" is ten and
// "--seed 0x0a" is refused, whatever base the option library would guess),
// and names that may not be empty (`--record "$OUT"` with OUT unset is a
// mistake, never "no file"). Each refuses a bad value while the command line
// is read, before anything is opened, with a message that quotes the text
// safely.

#include <CLI/CLI.hpp>
#include <cstdint>

#include "platform/virtual_clock.h"

namespace app {

// A whole number from `min` to `max`, written back in plain decimal for the
// option library to store.
CLI::Validator decimalIn(std::uint64_t min, std::uint64_t max);

// A virtual time in milliseconds, as a script writes it, at most `max`;
// written back as nanoseconds for the option library to store.
CLI::Validator virtualTimeUpTo(platform::Nanoseconds max);

// A time of day, HH:MM:SS or HH:MM:SS.CC; written back as hundredths since
// midnight.
CLI::Validator timeOfDay();

// The name of a file: any text but the empty one.
CLI::Validator fileName();

// A value that may not be empty: an address, a session code.
CLI::Validator filled();

}  // namespace app
