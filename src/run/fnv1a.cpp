/*
 * Formats the hash at fixed width, leading zeros kept, with room for the terminator.
 */
#include "run/fnv1a.h"

#include <array>
#include <cstdio>

namespace run {

std::string Fnv1a::hex() const {
  std::array<char, 17> text{};
  std::snprintf(text.data(), text.size(), "%016llx", static_cast<unsigned long long>(hash_));
  return text.data();
}

}  // namespace run
