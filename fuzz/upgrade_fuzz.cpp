// Any bytes as all that a client sends to the relay's door: the WebSocket
// upgrade, then the first message, read as a hello (see
// support/handshake_check.h). A fault stops the fuzzer, with what went wrong.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "support/handshake_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto problem = robustness::upgradeProblem({data, size})) {
    std::fprintf(stderr, "upgrade: %s\n", problem->c_str());
    __builtin_trap();
  }
  return 0;
}
