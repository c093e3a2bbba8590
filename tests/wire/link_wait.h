#pragma once
// Waiting on a link in the tests: poll it until something holds or a
// deadline passes, never a fixed sleep.

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/link.h"

namespace wire::test {

using namespace std::chrono_literals;

inline constexpr auto patience = 10s;

// Polls until the condition holds; false when the deadline passed first.
template <typename Condition>
bool pollUntil(Condition condition, std::chrono::steady_clock::duration timeout = patience) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

inline bool reaches(net::Link& link, net::LinkState state) {
  return pollUntil([&] { return link.state() == state; });
}

// The next `count` messages from the link, fewer when the deadline passed.
inline std::vector<std::string> receiveSome(net::Link& link, std::size_t count) {
  std::vector<std::string> got;
  pollUntil([&] {
    for (std::string& message : link.receive()) got.push_back(std::move(message));
    return got.size() >= count;
  });
  return got;
}

// A game message as the tests send them: its number in a sequence, and a
// filler to give it a size.
inline std::string gameMessage(int number, std::size_t filler = 0) {
  return R"({"v":1,"t":"test","n":)" + std::to_string(number) + R"(,"f":")" +
         std::string(filler, 'x') + "\"}";
}

}  // namespace wire::test
