#pragma once
// The 64-bit FNV-1a hash, byte by byte: the screen hash of the checkpoints
// and the hash of a whole trace in the replays' expected outputs.

#include <cstdint>
#include <string>
#include <string_view>

namespace run {

class Fnv1a {
 public:
  void add(std::uint8_t byte) {
    hash_ ^= byte;
    hash_ *= prime;
  }
  // The four bytes of a 32-bit value, lowest first.
  void add(int value) {
    for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(value >> shift));
  }
  void add(std::string_view bytes) {
    for (const char byte : bytes) add(static_cast<std::uint8_t>(byte));
  }
  std::uint64_t value() const { return hash_; }
  // The value as 16 lower-case hexadecimal digits.
  std::string hex() const;

 private:
  static constexpr std::uint64_t prime = 0x100000001B3ULL;
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

}  // namespace run
