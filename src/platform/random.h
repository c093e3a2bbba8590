#pragma once
// The machine's random generator: a 24-bit linear congruential generator.

#include <cstdint>

namespace platform {

class Random {
 public:
  static constexpr std::uint32_t modulus = 1u << 24;

  // Sets the 24-bit state (taken modulo 2^24).
  void seed(std::uint32_t state) { state_ = state % modulus; }
  std::uint32_t state() const { return state_; }

  // s = (s * 0x2BB3A5 + 0x9E3779) mod 2^24, returned as s / 2^24: a multiple
  // of 1/16777216 in [0, 1).
  float next();

 private:
  std::uint32_t state_ = 0;
};

}  // namespace platform
