#include "platform/random.h"

namespace platform {

namespace {
constexpr std::uint64_t multiplier = 0x2BB3A5;
constexpr std::uint64_t increment = 0x9E3779;
}  // namespace

float Random::next() {
  state_ = static_cast<std::uint32_t>((state_ * multiplier + increment) % modulus);
  // The state has 24 bits and 2^24 is a power of two: the quotient is exact.
  return static_cast<float>(state_) / static_cast<float>(modulus);
}

}  // namespace platform
