// The held-key flags from the sampled scan codes.

#include "play/key_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/play_fixture.h"

namespace play::testing {
namespace {

// The field order is also the order of the expected lists below, and the defaulted comparison lets
// one check cover all five flags.
struct Flags {
  float N72, N75, N77, N30, N32;
  bool operator==(const Flags&) const = default;
};

struct Case {
  std::string name;
  float PEL;
  std::vector<float> codes;  // one sampled byte per tick
  Flags expected;
};

TEST(KeyFlags, FollowTheSampledCodes) {
  // A release code is the press code plus 128, so 75 is released by 203. In the case 77, 75, 203
  // the second press clears N77 and the release then clears N75, so Right is not taken up again.
  const Case cases[] = {
      {"Up press", 1, {72}, {1, 0, 0, 0, 0}},
      {"Up press and release", 1, {72, 200}, {0, 0, 0, 0, 0}},
      {"Up sets its flag with two players too", 2, {72}, {1, 0, 0, 0, 0}},
      {"the same press seen again", 1, {75, 75, 75}, {0, 1, 0, 0, 0}},
      {"Left pressed while Right held", 1, {77, 75}, {0, 1, 0, 0, 0}},
      {"then Left released: neither", 1, {77, 75, 203}, {0, 0, 0, 0, 0}},
      {"Right released while Left set", 1, {75, 205}, {0, 1, 0, 0, 0}},
      {"Up stays while steering", 1, {72, 77}, {1, 0, 1, 0, 0}},
      {"A and D ignored with one player", 1, {30, 32, 160}, {0, 0, 0, 0, 0}},
      {"A with two players", 2, {30}, {0, 0, 0, 1, 0}},
      {"D clears A", 2, {30, 32}, {0, 0, 0, 0, 1}},
      {"D released", 2, {30, 32, 160}, {0, 0, 0, 0, 0}},
      {"A released while D set", 2, {32, 158}, {0, 0, 0, 0, 1}},
      {"prefix, Esc release, other keys", 2, {77, 30, 224, 129, 57, 185, 0, 255}, {0, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    game::Record r = settingsDefaults();
    r.PEL = c.PEL;
    // One record takes the codes of a case in turn, so flags carry over from code to code; only
    // the state after the last one is compared.
    for (float code : c.codes) {
      r.B = code;
      applyKeyFlags(r);
    }
    EXPECT_EQ((Flags{r.N72, r.N75, r.N77, r.N30, r.N32}), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace play::testing
