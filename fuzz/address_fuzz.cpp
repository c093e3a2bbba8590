// The readers of session codes, addresses and joins on any text (see
// support/address_check.h); the first byte says whether a relay was given.
// A fault stops the fuzzer, with what the reader did wrong.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "support/address_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (const auto problem = robustness::addressProblem(text, (data[0] & 1U) != 0)) {
    std::fprintf(stderr, "address reader: %s\n", problem->c_str());
    __builtin_trap();
  }
  return 0;
}
