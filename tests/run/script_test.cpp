/*
 * Checks the script text format in both directions. Text goes through parseScript and the
 * resulting Script is compared whole, or by the field under test, with one built by hand.
 * Malformed text must instead throw a ScriptError, whose line number and message are checked. The
 * writing tests start from a Script, pass it through formatScript, and either parse the text again
 * or compare it literally. Times are written in milliseconds but held in nanoseconds, so six
 * decimals are the finest a script can state.
 */
#include "run/script.h"

#include <gtest/gtest.h>

#include <string>

#include "test_time.h"

namespace run {
namespace {

using platform::Key;
namespace keys = platform::keys;

TEST(ScriptParse, ReadsEveryStatementAroundCommentsAndBlankLines) {
  // The text mixes a leading tab, a CRLF ending, a comment after a statement and a line of spaces
  // alone, none of which may alter what is read.
  const Script script = parseScript(
      "# a whole game\n"
      "\n"
      "seed 4242\n"
      "clock 23:59:58.50   # just before midnight\n"
      "\tat 0 press enter\r\n"
      "at 12.5 release enter\n"
      "at 12.5 press code 59\n"
      "at 900 press ext 71\n"
      "   \n"
      "on-read 40 byte 129\n"
      "on-read 7 byte 0\n"
      "stop 60000.000001\n",
      "game.txt");

  Script expected;
  expected.seed = 4242;
  // Hundredths of a second since midnight: 23:59:58.50 is 86,398 whole seconds, so 8,639,850.
  expected.clock = ((23 * 60 + 59) * 60 + 58) * 100 + 50;
  expected.stop = 60'000 * ms + 1;
  // Two events share 12.5 ms, which is 12,500,000 ns. Equal times are accepted, and the events
  // keep the order of their lines, here release before press.
  expected.keyEvents = {
      {0, KeyAction::Press, keys::enter},
      {12'500'000, KeyAction::Release, keys::enter},
      {12'500'000, KeyAction::Press, Key{59, false}},
      {900 * ms, KeyAction::Press, Key{71, true}},
  };
  // Read numbers, unlike event times, need not rise: 40 stays ahead of 7, as written.
  expected.portBytes = {{40, 129}, {7, 0}};
  EXPECT_EQ(script, expected);
}

TEST(ScriptParse, AnEmptyScriptGivesNothing) {
  EXPECT_EQ(parseScript("", "empty"), Script{});
  EXPECT_EQ(parseScript("# only a comment\n\n", "empty"), Script{});
}

TEST(ScriptParse, ClockWithoutHundredthsAndAByteOrderMark) {
  EXPECT_EQ(parseScript("clock 08:30:00", "s").clock, (8 * 60 + 30) * 60 * 100);
  EXPECT_EQ(parseScript("\xEF\xBB\xBFseed 3", "s").seed, 3u);
}

TEST(ScriptParse, KeyNames) {
  const std::pair<const char*, Key> cases[] = {
      {"esc", keys::esc},
      {"enter", keys::enter},
      {"up", keys::up},
      {"down", keys::down},
      {"left", keys::left},
      {"right", keys::right},
      {"kp8", keys::keypad8},
      {"kp2", keys::keypad2},
      {"kp4", keys::keypad4},
      {"kp6", keys::keypad6},
      {"a", keys::a},
      {"d", keys::d},
      {"space", keys::space},
      {"code 1", Key{1, false}},
      {"ext 127", Key{127, true}},
  };
  for (const auto& [name, key] : cases) {
    const Script script = parseScript(std::string("at 1 press ") + name, "keys");
    // Fatal, because the next line indexes the first event and must not run on an empty list.
    ASSERT_EQ(script.keyEvents.size(), 1u) << name;
    EXPECT_EQ(script.keyEvents[0].key, key) << name;
  }
  // The separate arrows are extended; the keypad sends the same codes plain.
  EXPECT_EQ(keyName(Key{72, true}), "up");
  EXPECT_EQ(keyName(Key{72, false}), "kp8");
  EXPECT_EQ(keyName(Key{59, false}), "code 59");
  EXPECT_EQ(keyName(Key{28, true}), "ext 28");
}

// A script that must be refused, the line to be blamed, counted from 1 with blank and comment
// lines included, and a fragment the message must contain.
struct ErrorCase {
  const char* text;
  int line;
  const char* message;
};

TEST(ScriptParse, RefusesMalformedLinesNamingFileAndLine) {
  // Several cases sit just past a limit: 16777216 is one above the largest seed, and 9.999999 ms
  // is one nanosecond before the event at 10 ms. For a repeated statement the second line is
  // blamed and the first is named in the message.
  const ErrorCase cases[] = {
      {"bogus 1", 1, "unknown statement 'bogus'"},
      {"Seed 1", 1, "unknown statement 'Seed'"},
      {"# fine\nseed", 2, "expected 'seed N'"},
      {"seed 1 2", 1, "expected 'seed N'"},
      {"seed 16777216", 1, "bad seed '16777216': too large: at most 16777215"},
      {"seed 99999999999999999999999", 1, "too large: at most 16777215"},
      {"seed -1", 1, "bad seed '-1': not a whole number"},
      {"seed 0x10", 1, "bad seed '0x10': not a whole number"},
      {"seed 1e3", 1, "bad seed '1e3': not a whole number"},
      {"seed 1\n\nseed 2", 3, "seed given twice (first on line 1)"},
      {"clock noon", 1, "bad time of day 'noon'"},
      {"clock 12:00:00.00\nclock 13:00:00.00", 2, "clock given twice (first on line 1)"},
      {"at -5 press esc", 1, "bad time '-5'"},
      {"at 1.2345678 press esc", 1, "bad time '1.2345678': more than 6 decimals"},
      {"at 1000000000000 press esc", 1, "bad time '1000000000000': too large"},
      {"at 5 hold esc", 1, "expected press or release, not 'hold'"},
      {"at 5 press", 1, "expected 'at MS press KEY'"},
      {"at 5 press foo", 1, "unknown key 'foo'"},
      {"at 5 press Esc", 1, "unknown key 'Esc'"},
      {"at 5 press esc now", 1, "unknown key 'esc now'"},
      {"at 5 press code 128", 1, "bad key code '128': too large: at most 127"},
      {"at 5 press ext 0", 1, "bad key code '0': 1 or more"},
      {"at 5 press ext 1e3", 1, "bad key code '1e3': not a whole number"},
      {"at 5 press code", 1, "unknown key 'code'"},
      {"at 10 press a\nat 9.999999 release a", 2, "an event at 9.999999 ms follows one at 10 ms"},
      {"on-read 0 byte 1", 1, "bad read number '0': 1 or more"},
      {"on-read 3 byte 256", 1, "bad byte '256': too large: at most 255"},
      {"on-read 18446744073709551616 byte 1", 1, "too large: at most 18446744073709551615"},
      {"on-read 3 bite 1", 1, "expected 'on-read N byte B'"},
      {"stop soon", 1, "bad time 'soon'"},
      {"stop 5\nstop 6", 2, "stop given twice (first on line 1)"},
  };
  for (const ErrorCase& c : cases) {
    try {
      parseScript(c.text, "bad.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ScriptError& error) {
      const std::string where = "bad.txt:" + std::to_string(c.line) + ": ";
      EXPECT_EQ(error.line(), c.line) << c.text;
      // Searching backwards from position 0 can match only at the start, so a result of 0 means
      // the message begins with file and line.
      EXPECT_EQ(std::string(error.what()).rfind(where, 0), 0u) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(ScriptParse, QuotesAnOffendingWordShortAndEscaped) {
  using namespace std::string_literals;
  // These are std::string because one case holds a NUL byte, at which a plain C string would end.
  // An overlong word is cut to its first 40 bytes and followed by its full length. The literal
  // with \x9b is split because the hex escape would otherwise swallow the digits 31.
  const std::pair<std::string, std::string> cases[] = {
      // Ten million digits on purpose, past the check's guess at a mistaken
      // length.
      // NOLINTNEXTLINE(bugprone-string-constructor)
      {"seed " + std::string(10'000'000, '7'),
       "bad.txt:1: bad seed '" + std::string(40, '7') + "...' (10000000 bytes): too large"},
      {"seed \x1b[2J\0x"s, "bad.txt:1: bad seed '\\x1b[2J\\x00x': not a whole number"},
      {"\x9b"
       "31m 1",
       "bad.txt:1: unknown statement '\\x9b31m'"},
  };
  for (const auto& [text, start] : cases) {
    try {
      parseScript(text, "bad.txt");
      ADD_FAILURE() << "accepted: " << start;
    } catch (const ScriptError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(start, 0), 0u) << error.what();
    }
  }
}

// Uses values at the edges: one nanosecond, written as 0.000001 ms, and the last nanosecond before
// the 1000000000000 ms that the parser refuses. The clock of 0 is midnight and has to be written
// out, since a script without a clock starts at noon.
TEST(ScriptWrite, ReadsBackAsTheSameScript) {
  Script script;
  script.seed = maxSeed;
  script.clock = 0;
  script.stop = 123'456'789;
  script.portBytes = {{1, 255}, {18'446'744'073'709'551'615u, 0}};
  script.keyEvents = {
      {0, KeyAction::Press, keys::up},
      {1, KeyAction::Release, keys::up},
      {1, KeyAction::Press, keys::keypad8},
      {500'000, KeyAction::Press, Key{127, true}},
      {999'999'999'999'999'999, KeyAction::Release, Key{2, false}},
  };
  const std::string text = formatScript(script);
  EXPECT_EQ(parseScript(text, "written"), script) << text;
  EXPECT_EQ(parseScript(formatScript(Script{}), "written"), Script{});
}

// Decimals are written only as far as needed, so 1,500,000 ns gives 1.5 and two seconds give 2000,
// while the clock's hundredths keep two digits, as in .05.
TEST(ScriptWrite, WritesTheReadableForm) {
  Script script;
  script.seed = 7;
  script.clock = 12LL * 60 * 60 * 100 + 5;
  script.keyEvents = {{1'500'000, KeyAction::Press, keys::enter}};
  script.stop = 2'000 * ms;
  EXPECT_EQ(formatScript(script),
            "seed 7\n"
            "clock 12:00:00.05\n"
            "at 1.5 press enter\n"
            "stop 2000\n");
}

}  // namespace
}  // namespace run
