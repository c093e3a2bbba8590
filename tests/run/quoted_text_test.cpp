/*
 * Checks how text is made fit to print in a message. Control bytes and bytes that are not valid
 * UTF-8 must come out as visible escapes, other characters unchanged, and long text must end in
 * dots. The last test sends already quoted text through the message-level pass, which must not
 * escape it again.
 */
#include "run/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace run {
namespace {

using namespace std::string_literals;

struct EscapeCase {
  // A std::string, not a C string, so that the case with a zero byte in its middle keeps its full
  // length of three.
  std::string text;
  const char* shown;
};

TEST(QuotedText, EscapesWhatATerminalWouldActOnAndKeepsTheRest) {
  const EscapeCase cases[] = {
      {"plain words", "plain words"},
      {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x90\x9b", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x90\x9b"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"a\0b"s, "a\\x00b"},
      {"tab\tnew\nline\rend\x7f", "tab\\tnew\\nline\\rend\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},                                // the one-byte CSI of C1
      {"\xff\xfe", "\\xff\\xfe"},                    // never UTF-8
      {"\xc3", "\\xc3"},                             // cut short
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong slash
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
  };
  for (const EscapeCase& c : cases) {
    EXPECT_EQ(escapedText(c.text, 100), c.shown) << c.shown;
  }
}

TEST(QuotedText, CutsLongTextByCharactersNotBytes) {
  EXPECT_EQ(escapedText("abcdef", 6), "abcdef");
  EXPECT_EQ(escapedText("abcdefg", 6), "abcdef...");
  EXPECT_EQ(escapedText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9...");
  // Ten megabytes on purpose, past the check's guess at a mistaken length.
  // NOLINTNEXTLINE(bugprone-string-constructor)
  const std::string huge(10'485'760, '9');
  // The dots stand inside the quotes and the size after them; text of exactly quotedCharacters
  // gets neither.
  EXPECT_EQ(quotedText(huge), "'" + std::string(quotedCharacters, '9') + "...' (10485760 bytes)");
  EXPECT_EQ(quotedText(std::string(quotedCharacters, 'x')),
            "'" + std::string(quotedCharacters, 'x') + "'");
  EXPECT_EQ(quotedText("\x1b[31m"), "'\\x1b[31m'");
}

TEST(QuotedText, AMessageBuiltFromQuotedWordsShowsThemOnce) {
  const std::string message = "bad number " + quotedText("\x1b\\") + ": not a whole number";
  EXPECT_EQ(message, "bad number '\\x1b\\\\': not a whole number");
  // Unlike escapedText, safeMessage leaves backslashes alone: doubling them here would turn the
  // \x1b already written out into \\x1b.
  EXPECT_EQ(safeMessage(message, 200), message);
  EXPECT_EQ(safeMessage("raw \x1b[2J and \\ kept", 200), "raw \\x1b[2J and \\ kept");
  EXPECT_EQ(safeMessage(std::string(300, 'm'), 200), std::string(200, 'm') + "...");
}

}  // namespace
}  // namespace run
