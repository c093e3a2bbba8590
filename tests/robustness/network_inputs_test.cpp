// The network fuzzers' hand-made seed inputs and every input they found a
// fault with, run again: the readers of game messages, hellos, answers,
// upgrades, codes and addresses do with each what they should, and a
// pairing fed each sequence keeps its seats.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages.h"
#include "support/address_check.h"
#include "support/handshake_check.h"
#include "support/message_check.h"
#include "support/pairing_check.h"

namespace robustness {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string_view textOf(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The seed inputs of a fuzz target and the faults found with it, by name.
std::vector<std::pair<std::string, Bytes>> knownInputs(const std::string& target) {
  std::vector<std::pair<std::string, Bytes>> inputs;
  for (const fs::path& folder :
       {fs::path(KIEMURA_FUZZ_CORPUS) / target, fs::path(KIEMURA_FUZZ_FIXTURES) / target}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
        inputs.emplace_back(entry.path().string(), readBytes(entry.path()));
    }
  }
  return inputs;
}

TEST(NetworkFuzzInputs, EveryKnownMessageIsTakenOrRefusedAsItShould) {
  const auto inputs = knownInputs("message");
  ASSERT_FALSE(inputs.empty());
  for (const auto& [name, bytes] : inputs) {
    const auto problem = messageProblem(textOf(bytes));
    EXPECT_FALSE(problem) << name << ": " << *problem;
  }
  // The seeds are messages the reader takes, one of each kind.
  for (const auto& [name, bytes] : knownInputs("message")) {
    if (name.find("fixtures") == std::string::npos) {
      EXPECT_NO_THROW(net::decode(textOf(bytes))) << name;
    }
  }
}

TEST(NetworkFuzzInputs, EveryKnownHelloAnswerAndUpgradeIsReadAsItShould) {
  for (const char* target : {"handshake", "upgrade"}) {
    const auto inputs = knownInputs(target);
    ASSERT_FALSE(inputs.empty()) << target;
    for (const auto& [name, bytes] : inputs) {
      const auto problem = std::string_view(target) == "handshake" ? handshakeProblem(textOf(bytes))
                                                                   : upgradeProblem(bytes);
      EXPECT_FALSE(problem) << name << ": " << *problem;
    }
  }
}

TEST(NetworkFuzzInputs, EveryKnownAddressIsReadAsItShould) {
  const auto inputs = knownInputs("address");
  ASSERT_FALSE(inputs.empty());
  for (const auto& [name, bytes] : inputs) {
    if (bytes.empty()) continue;
    const auto problem = addressProblem(textOf(bytes).substr(1), (bytes[0] & 1U) != 0);
    EXPECT_FALSE(problem) << name << ": " << *problem;
  }
}

TEST(NetworkFuzzInputs, EveryKnownSequenceLeavesThePairingsSeatsSound) {
  const auto inputs = knownInputs("pairing");
  ASSERT_FALSE(inputs.empty());
  for (const auto& [name, bytes] : inputs) {
    const auto problem = pairingProblem(bytes);
    EXPECT_FALSE(problem) << name << ": " << *problem;
  }
}

}  // namespace
}  // namespace robustness
