/*
 * Checks the conversion between UTF-8 and code page 850 in both directions, then the glyphs drawn
 * for the same byte values. Fixed tables pin chosen characters and malformed input, and a loop
 * over the bytes sends each through both conversions. The font tests look at glyph rows only for
 * blankness and difference, not for their exact shape.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/cp850.h"
#include "platform/font.h"

namespace platform {
namespace {

bool isBlank(const Glyph& g) {
  for (const std::uint8_t row : g) {
    if (row != 0) return false;
  }
  return true;
}

TEST(Utf8ToCp850, ConvertsCharactersAndMarksTheRest) {
  struct Case {
    const char* utf8;
    std::string cp850;
  };
  const Case cases[] = {
      {"Pelaaja", "Pelaaja"},
      {"ä", "\x84"},
      {"ö", "\x94"},
      {"Ä", "\x8E"},
      {"Ö", "\x99"},
      {"Käärme ÖÖ", "K\x84\x84rme \x99\x99"},
      {"¶§", "\xF4\xF5"},  // their places among the upper 128, not bytes 20, 21
      {"►⌂☺", "\x10\x7F\x01"},
      {"ƒ‗■", "\x9F\xF2\xFE"},
      {"\u00A0", "\xFF"},
      {"\t", "\t"},
      {"€", "?"},
      {"😀", "?"},
      {"a\x80z", "a?z"},          // a stray continuation byte
      {"a\xC3", "a?"},            // cut short at the end
      {"\xE2\x82z", "?z"},        // cut short before another character
      {"\xC0\x80", "?"},          // overlong form of U+0000
      {"\xED\xA0\x80", "?"},      // a surrogate
      {"\xF4\x90\x80\x80", "?"},  // beyond U+10FFFF
      {"\xFF", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8ToCp850(c.utf8), c.cp850) << c.utf8;
  // The length is passed explicitly because a plain C string would end at the zero byte.
  EXPECT_EQ(utf8ToCp850(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Cp850ToUtf8, GivesWhatTheScreenShows) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  };
  const Case cases[] = {{0x00, " "}, {0x01, "☺"}, {0x1F, "▼"}, {0x41, "A"},
                        {0x7F, "⌂"}, {0x84, "ä"}, {0x94, "ö"}, {0x9F, "ƒ"},
                        {0xB0, "░"}, {0xF2, "‗"}, {0xFE, "■"}, {0xFF, "\u00A0"}};
  for (const Case& c : cases) EXPECT_EQ(cp850ToUtf8(c.byte), c.utf8) << int(c.byte);
}

TEST(Cp850ToUtf8, EveryByteComesBack) {
  // Starts at 1 because byte 0 is shown as a space, which would come back as 0x20.
  for (int byte = 1; byte < 256; ++byte) {
    // The pilcrow and the section sign also have places among the upper 128.
    const int expected = byte == 0x14 ? 0xF4 : byte == 0x15 ? 0xF5 : byte;
    const std::string back = utf8ToCp850(cp850ToUtf8(static_cast<std::uint8_t>(byte)));
    // Stops the test here on a wrong size, since the next line reads the first character.
    ASSERT_EQ(back.size(), 1u) << byte;
    EXPECT_EQ(static_cast<std::uint8_t>(back[0]), expected) << byte;
  }
}

TEST(Font, EveryVisibleCharacterHasAGlyph) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool blank = byte == 0x00 || byte == 0x20 || byte == 0xFF;
    EXPECT_EQ(isBlank(glyph(static_cast<std::uint8_t>(byte))), blank) << byte;
  }
}

TEST(Font, UmlautsDifferFromTheirPlainLetters) {
  EXPECT_NE(glyph(0x84), glyph('a'));
  EXPECT_NE(glyph(0x94), glyph('o'));
  EXPECT_NE(glyph(0x8E), glyph('A'));
  EXPECT_NE(glyph(0x99), glyph('O'));
}

}  // namespace
}  // namespace platform
