// A pairing fed any sequence of connections, hellos, messages and
// connections going (see support/pairing_check.h): a seat given twice, a
// third player seated or a message passed as the other player stops the
// fuzzer, with what went wrong.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "support/pairing_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto problem = robustness::pairingProblem({data, size})) {
    std::fprintf(stderr, "pairing: %s\n", problem->c_str());
    __builtin_trap();
  }
  return 0;
}
