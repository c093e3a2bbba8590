#pragma once
// Numeric command-line options read as the scripts read numbers: decimal
// digits only, so that "--seed 010" is ten and "--seed 0x0a" is refused,
// whatever base the option library would guess.

#include <CLI/CLI.hpp>
#include <cstdint>

namespace app {

// Checks an option's text as a whole number from `min` to `max` and writes
// it back in plain decimal for the option library to store; refuses
// anything else with a message that quotes the text safely.
CLI::Validator decimalIn(std::uint64_t min, std::uint64_t max);

}  // namespace app
