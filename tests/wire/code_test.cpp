/*
 * Checks session codes and rejoin tokens by drawing many and by reading a table of typed codes. A
 * drawn code must survive the round trip through canonicalCode, which drops the dash, and
 * shownCode, which puts it back.
 */
#include "wire/code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace wire {
namespace {

TEST(SessionCode, IsTenCrockfordCharactersWithADashAndReadsBackAsItself) {
  for (int i = 0; i < 100; ++i) {
    const std::string shown = randomSessionCode();
    // Ten characters and the dash make 11. A wrong size ends the test before shown[5] is read.
    ASSERT_EQ(shown.size(), 11U) << shown;
    EXPECT_EQ(shown[5], '-') << shown;
    const auto canonical = canonicalCode(shown);
    ASSERT_TRUE(canonical) << shown;
    EXPECT_EQ(shownCode(*canonical), shown);
  }
}

TEST(SessionCode, DrawsDifferentCodes) {
  std::set<std::string> codes;
  for (int i = 0; i < 1000; ++i) codes.insert(randomSessionCode());
  // Drawn evenly from 32^10 = 2^50 codes, 1000 draws make about 500,000 pairs, so a repeat is next
  // to impossible.
  EXPECT_EQ(codes.size(), 1000U);
}

TEST(SessionCode, ReadsWhatPlayersTypeAndRefusesWhatIsNoCode) {
  const struct {
    const char* typed;
    const char* canonical;  // nullptr: no code
  } cases[] = {
      {"ABCDE-FGHJK", "ABCDEFGHJK"},  {"abcde-fghjk", "ABCDEFGHJK"},  // case ignored
      {"ab cde fghjk", "ABCDEFGHJK"},                                 // spaces and dashes dropped
      {"OOIIL-01234", "00111-01234"},                           // the look-alikes read as digits
      {"abcdefghjk", "ABCDEFGHJK"},   {"ABCDE-FGHJ", nullptr},  // one short
      {"ABCDE-FGHJKM", nullptr},                                // one long
      {"ABCDE-FGHJU", nullptr},                                 // U is no Crockford character
      {"ABCDE/FGHJK", nullptr},       {"", nullptr},
  };
  for (const auto& c : cases) {
    const auto canonical = canonicalCode(c.typed);
    if (c.canonical == nullptr) {
      EXPECT_FALSE(canonical) << c.typed;
    } else {
      std::string expected = c.canonical;
      // The table may write a code with its dash, but the canonical form has none: 00111-01234 is
      // compared as 0011101234.
      expected.erase(std::remove(expected.begin(), expected.end(), '-'), expected.end());
      // A code wrongly refused shows up as "none" instead of an empty optional being read.
      EXPECT_EQ(canonical.value_or("none"), expected) << c.typed;
    }
  }
}

TEST(RejoinToken, Is128BitsOfHexAndDiffers) {
  std::set<std::string> tokens;
  for (int i = 0; i < 1000; ++i) {
    const std::string token = randomToken();
    // Each hex digit holds four bits, so 32 of them make 128.
    ASSERT_EQ(token.size(), 32U);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 1000U);
}

}  // namespace
}  // namespace wire
