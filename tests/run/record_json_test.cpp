/*
 * Checks that a game record written as JSON text loses nothing. A record filled with hard-to-write
 * numbers is turned into text, parsed again and compared field by field, by bits, driven by the
 * same field table that gives the keys their names and order. The remaining tests pin the number
 * text itself: the shortest form that still gives the same float when a reader parses it as a
 * double and narrows it.
 */
#include "run/record_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <variant>

#include "game/record_fields.h"
#include "run/json_number.h"

namespace run {
namespace {

// Comparing bits tells -0.0 from 0.0, which == takes as equal. The argument's type picks the
// width, so a parsed double must be cast to float before it is compared with a float field.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

// A finite float from a fixed sequence of bit patterns over the whole range.
float patternFloat(std::uint32_t& state) {
  // The unsigned product wraps modulo 2^32, so the sequence is the same on each run. Infinities
  // and NaNs are skipped because JSON has no number for them.
  for (;;) {
    state = state * 1664525u + 1013904223u;
    const float value = std::bit_cast<float>(state);
    if (std::isfinite(value)) return value;
  }
}

// A record whose every number is awkward to write: fractions without a short
// binary form, signed zero, the smallest and largest floats, and arbitrary bit
// patterns through the histories.
game::Record awkwardRecord() {
  game::Record r;
  const float floats[] = {0.1F,
                          -0.0F,
                          1.0F / 3.0F,
                          16777216.0F,
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),
                          std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(),
                          3.4028235e38F,
                          1e-45F,
                          9.999999e-10F,
                          std::bit_cast<float>(0x15ae43fdu),
                          420.5F};
  std::uint32_t state = 12345;
  // Shared by float and double fields: a double also uses up a place in the list, and the modulo
  // starts the list again after its 13 values.
  std::size_t next = 0;
  for (const game::Field& field : game::recordFields()) {
    std::visit(
        [&](auto member) {
          auto& value = r.*member;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, float>) {
            value = floats[next++ % std::size(floats)];
          } else if constexpr (std::is_same_v<Value, double>) {
            // 0.1 + 0.2 gives 0.30000000000000004, which needs all 17 digits to read back.
            value = next++ % 2 == 0 ? 3.141592653589 : 0.1 + 0.2;
          } else {
            for (float& entry : value) entry = patternFloat(state);
          }
        },
        field.member);
  }
  // Set after the loop, so that no value given there can replace it.
  r.PII_d = std::numeric_limits<double>::denorm_min();
  return r;
}

TEST(RecordJson, EveryValueReadsBackBitForBit) {
  const game::Record record = awkwardRecord();
  const nlohmann::json read = nlohmann::json::parse(recordJsonText(record));
  // A key missing or added shows here, before the fields are looked up by name.
  ASSERT_EQ(read.size(), game::recordFields().size());
  for (const game::Field& field : game::recordFields()) {
    const nlohmann::json& value = read.at(std::string(field.name));
    std::visit(
        [&](auto member) {
          const auto& expected = record.*member;
          using Value = std::decay_t<decltype(expected)>;
          if constexpr (std::is_same_v<Value, float>) {
            EXPECT_EQ(bitsOf(static_cast<float>(value.get<double>())), bitsOf(expected))
                << field.name;
          } else if constexpr (std::is_same_v<Value, double>) {
            EXPECT_EQ(bitsOf(value.get<double>()), bitsOf(expected)) << field.name;
          } else {
            // Stops this field's check on a length mismatch, since the loop below indexes both
            // sides by the expected size.
            ASSERT_EQ(value.size(), expected.size()) << field.name;
            for (std::size_t i = 0; i < expected.size(); ++i) {
              ASSERT_EQ(bitsOf(static_cast<float>(value[i].get<double>())), bitsOf(expected[i]))
                  << field.name << "(" << i << ")";
            }
          }
        },
        field.member);
  }
}

TEST(RecordJson, KeysAreTheRecordsOwnNamesInItsOrder) {
  // ordered_json keeps the order of insertion; the plain json type would sort the keys and hide a
  // wrong order.
  const nlohmann::ordered_json object = recordJson(game::Record{});
  std::size_t i = 0;
  for (const auto& [name, value] : object.items()) {
    ASSERT_LT(i, game::recordFields().size());
    EXPECT_EQ(name, game::recordFields()[i++].name);
  }
  // The loop alone would pass if the last fields were left out.
  EXPECT_EQ(i, game::recordFields().size());
  EXPECT_TRUE(object.at("X!").is_array());
  EXPECT_EQ(object.at("X!").size(), static_cast<std::size_t>(game::historySize));
  EXPECT_EQ(object.at("AR!").size(), static_cast<std::size_t>(game::settingsCount));
}

TEST(JsonNumber, FloatsAreWrittenInTheirShortestForm) {
  const std::pair<float, const char*> cases[] = {
      {0.1F, "0.1"},   {420.0F, "420.0"},           {-0.25F, "-0.25"},
      {-0.0F, "-0.0"}, {1.0F / 3.0F, "0.33333334"}, {3.4028235e38F, "3.4028235e+38"},
  };
  for (const auto& [value, text] : cases) {
    // Widened to a double first, 0.1F would be written as 0.10000000149011612.
    EXPECT_EQ(floatNumber(value).dump(), text);
  }
  EXPECT_EQ(doubleNumber(3.141592653589).dump(), "3.141592653589");
}

TEST(JsonNumber, TheOneFloatWhoseShortestTextMisleadsADoubleStillReadsBack) {
  // 7.038531e-26 is this float's shortest text, yet the double nearest to that
  // text rounds to the float's neighbour: the only such positive float.
  for (const float value :
       {std::bit_cast<float>(0x15ae43fdu), -std::bit_cast<float>(0x15ae43fdu)}) {
    const double read = nlohmann::json::parse(floatNumber(value).dump()).get<double>();
    EXPECT_EQ(bitsOf(static_cast<float>(read)), bitsOf(value)) << floatNumber(value).dump();
  }
}

}  // namespace
}  // namespace run
