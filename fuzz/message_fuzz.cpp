// The game messages' reader on any text (see support/message_check.h): a
// fault stops the fuzzer, with what the reader did wrong.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "support/message_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto problem = robustness::messageProblem(text)) {
    std::fprintf(stderr, "message reader: %s\n", problem->c_str());
    __builtin_trap();
  }
  return 0;
}
