// Whole-program runs of kiemura-sim, the real binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim_app_fixture.h"

namespace {

using namespace sim_app;

// One run asks for four outputs at once and ends through the script's Esc key, not at a stop time,
// which the summary line has to say.
TEST_F(SimAppTest, EscOnTheSettingsScreenRunsToProgramEnd) {
  write("esc.txt", "# leave at once\nat 100 press esc\nat 150 release esc\n");
  const Outcome outcome =
      sim("esc.txt --screen screen.pgm --text screen.txt --record record.json --trace trace.jsonl");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // rfind from position 0 can match only at the very start, so this is a prefix check; it leaves
  // the exact virtual time open.
  EXPECT_EQ(outcome.err.rfind("program ended, exit status 0, virtual time ", 0), 0u) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
  EXPECT_EQ(outcome.out, "");

  // The header takes 14 bytes, and with a maximum of 15 each of the 640 * 400 pixels takes one
  // byte: 256014 in all.
  EXPECT_EQ(fs::file_size(file("screen.pgm")), std::string("P5\n640 400\n15\n").size() + 640 * 400);
  const std::string text = contents(file("screen.txt"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25 + 1 + 25);
  const nlohmann::json record = nlohmann::json::parse(contents(file("record.json")));
  EXPECT_EQ(record.at("PII#"), 3.141592653589);
  EXPECT_EQ(contents(file("trace.jsonl")), "");  // no game, no tick
  // The folder also holds the stdin, stdout and stderr files that sim() makes; none of those names
  // contains .tmp.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "left behind: " << entry.path();
  }
}

// The script is the "-" argument, read from the empty file sim() puts on standard input, so the
// seed, clock and stop time come from the options alone.
TEST_F(SimAppTest, ReadsTheScriptFromStandardInputAndTakesOverrides) {
  const Outcome outcome = sim("--seed 5 --clock 23:00:00 --stop 300 --record record.json -", "");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err.rfind("stop time reached, virtual time 300", 0), 0u) << outcome.err;
  EXPECT_TRUE(fs::exists(file("record.json")));
}

TEST_F(SimAppTest, VersionAndHelp) {
  const Outcome version = sim("--version");
  EXPECT_EQ(version.status, 0);
  // Only the major version is pinned, so a new minor version does not break the test.
  EXPECT_NE(version.out.find("kiemura-sim 1."), std::string::npos) << version.out;
  const Outcome help = sim("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--trace"), std::string::npos) << help.out;
}

// The arguments are shell words, since sim() runs them through a shell, which is why an empty
// argument is written ''. The message is a fragment to look for in some tests and, in another, the
// whole text after the program's name.
struct FailureCase {
  const char* arguments;
  const char* message;
};

// Each case also asks for record.json, so a refusal that came only after output had been written
// would leave that file behind.
TEST_F(SimAppTest, ErrorsGiveStatusTwoAMessageAndNoOutput) {
  write("good.txt", "at 100 press esc\n");
  write("bad.txt", "# fine\nat 100 press esc\nat 90 release esc\n");
  const FailureCase cases[] = {
      {"bad.txt --record record.json", "bad.txt:3: "},
      {"missing.txt --record record.json", "missing.txt"},
      {"good.txt --screen screen.png --record record.json", "screen.png"},
      {"good.txt --record record.json --text nowhere/screen.txt", "nowhere/screen.txt"},
      {"good.txt --record record.json --seed 16777216", "--seed"},
      {"good.txt --record record.json --clock 25:99", "--clock"},
      {"good.txt --record record.json --stop -1", "--stop"},
      {"good.txt --record record.json --colour 3", "--colour"},
      {"--record record.json", "SCRIPT"},
  };
  for (const FailureCase& c : cases) {
    const Outcome outcome = sim(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.arguments << ": " << outcome.err;
    // The folder is not emptied between cases, so a record.json left by one case would also fail
    // the ones after it.
    EXPECT_FALSE(fs::exists(file("record.json"))) << c.arguments;
  }
  // A script that is not one is told with its file and line, in the
  // program's one line.
  const Outcome bad = sim("bad.txt");
  EXPECT_EQ(bad.err.rfind("kiemura-sim: bad.txt:3: ", 0), 0u) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
}

// What is wrong with a command line is one line in the program's words, none
// of the option library's, and status 2; an empty name or number is never
// taken for "none".
TEST_F(SimAppTest, CommandLineErrorsAreOneLineInTheProgramsWords) {
  // The script itself is valid, so in the cases that name it the refusal can only come from the
  // rest of the command line.
  write("good.txt", "at 100 press esc\n");
  const FailureCase cases[] = {
      {"good.txt --colour 3",
       "not an option of kiemura-sim: --colour 3 (kiemura-sim --help lists the options)"},
      {"good.txt ''", "not an option of kiemura-sim: '' (kiemura-sim --help lists the options)"},
      {"good.txt --record",
       "--record needs a value: --record FILE (kiemura-sim --help lists the options)"},
      {"--record record.json", "SCRIPT is required (kiemura-sim --help lists the options)"},
      {"''", "SCRIPT: the file name is empty"},
      {"good.txt --record ''", "--record: the file name is empty"},
      {"good.txt --record record.json --trace ''", "--trace: the file name is empty"},
      {"good.txt --record record.json --checkpoints ''", "--checkpoints: the file name is empty"},
      {"good.txt --record record.json --text ''", "--text: the file name is empty"},
      {"good.txt --record record.json --screen ''", "--screen: the file name is empty"},
      {"good.txt --record record.json --gif ''", "--gif: the file name is empty"},
      {"good.txt --record record.json --stop ''",
       "--stop: bad time '': milliseconds in decimal digits, not negative, at most 6 decimals "
       "(e.g. 1500 or 12.5)"},
      {"good.txt --record record.json --clock ''",
       "--clock: bad time of day '': HH:MM:SS or HH:MM:SS.CC"},
      {"good.txt --record record.json --seed ''",
       "--seed: bad number '': not a whole number (decimal digits only, 0 to 16777215)"},
      {"good.txt --record record.json --gif clip.gif --gif-to ''",
       "--gif-to: bad time '': milliseconds in decimal digits, not negative, at most 6 decimals "
       "(e.g. 1500 or 12.5)"},
  };
  for (const FailureCase& c : cases) {
    const Outcome outcome = sim(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    // Comparing the whole text, with its single newline at the end, also rules out a second line
    // or any words added around the message.
    EXPECT_EQ(outcome.err, "kiemura-sim: " + std::string(c.message) + "\n") << c.arguments;
    EXPECT_EQ(outcome.out, "") << c.arguments;
    EXPECT_FALSE(fs::exists(file("record.json"))) << c.arguments;
  }
}

// A script is read whole or not at all, and never beyond the bound: a file
// longer than it is refused before it is read, an endless standard input
// where it passes the bound.
TEST_F(SimAppTest, AScriptLongerThanTheBoundIsRefused) {
  write("huge.txt", "");
  fs::resize_file(file("huge.txt"), 1'200'000'000);  // sparse: no room on disk
  const std::string longer = ": longer than 268435456 bytes, the most a script may have\n";
  const Outcome huge = sim("huge.txt --record record.json");
  EXPECT_EQ(huge.status, 2);
  EXPECT_EQ(huge.err, "kiemura-sim: cannot read the script huge.txt" + longer);
  // The third argument is just the default, given to reach the fourth, which puts /dev/zero on
  // standard input. That never ends, so the run comes back only because reading stops at the
  // bound.
  const Outcome endless = sim("- --record record.json", "", "stdout", "/dev/zero");
  EXPECT_EQ(endless.status, 2);
  EXPECT_EQ(endless.err, "kiemura-sim: cannot read the script from standard input" + longer);
  EXPECT_FALSE(fs::exists(file("record.json")));
}

// A jump of virtual time goes no further than the run's stop: an 11-byte
// script cannot send the run, and its GIF, past 48 virtual hours.
TEST_F(SimAppTest, AJumpGoesNoFurtherThanTheStop) {
  // The stop of 172800000 ms is 48 * 3600 * 1000, and the jump aims far beyond it.
  write("skip.txt", "at 100 skip-to 999999999999\nstop 172800000\n");
  const Outcome outcome = sim("skip.txt --gif clip.gif");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // The dot closes the number, so a longer one starting with the same digits would not match.
  EXPECT_EQ(outcome.err.rfind("stop time reached, virtual time 172800000.", 0), 0u) << outcome.err;
  // The run lasts 17280000 hundredths and a frame can stand for at most 65535, so the GIF needs at
  // least 264 frames. 64 KiB leaves about 248 bytes for each, so frames that only prolong the wait
  // must stay tiny.
  EXPECT_LT(fs::file_size(file("clip.gif")), 64u * 1024);
}

// An output given as "-" is standard output, and holds its own bytes alone:
// the summary line goes to standard error.
TEST_F(SimAppTest, AnOutputOnStandardOutputHoldsItsOwnBytesAlone) {
  write("game.txt", "at 100 press enter\nat 150 release enter\nat 2000 press esc\nstop 3000\n");
  for (const char* option : {"--trace", "--checkpoints", "--record", "--text", "--gif"}) {
    // The same run is made twice, once into file.out and once into the file that catches standard
    // output, and the two are compared byte for byte. The next option overwrites both.
    const Outcome toFile = sim(std::string("game.txt ") + option + " file.out");
    const Outcome toOutput = sim(std::string("game.txt ") + option + " -");
    ASSERT_EQ(toFile.status, 0) << option << ": " << toFile.err;
    ASSERT_EQ(toOutput.status, 0) << option << ": " << toOutput.err;
    // Without this check, two empty outputs would pass as equal.
    EXPECT_FALSE(contents(file("file.out")).empty()) << option;
    EXPECT_EQ(toOutput.out, contents(file("file.out"))) << option;
    EXPECT_EQ(toOutput.err, toFile.err) << option;
    EXPECT_EQ(toOutput.err.rfind("stop time reached, virtual time 300", 0), 0u) << toOutput.err;
  }
}

// Standard output that cannot be written is a failure, told in one line.
TEST_F(SimAppTest, AStandardOutputThatCannotBeWrittenIsAFailure) {
  // /dev/full takes the place of standard output and fails each write for lack of space.
  // outcome.out is still read from the stdout file, which this run does not write, so it is not
  // checked here.
  for (const char* arguments : {"--help", "--version"}) {
    const Outcome outcome = sim(arguments, "", "/dev/full");
    EXPECT_EQ(outcome.status, 1) << arguments;
    EXPECT_EQ(outcome.err, "kiemura-sim: cannot write standard output: No space left on device\n")
        << arguments;
  }
}

// 010 is ten in decimal but eight if a leading zero means octal. The option and the script line
// must give the same trace, and a game seeded with 8 must give a different one.
TEST_F(SimAppTest, SeedOptionReadsDecimalAsTheScriptDoes) {
  const std::string game = "at 100 press enter\nat 150 release enter\nstop 400\n";
  write("game.txt", game);
  write("ten.txt", "seed 010\n" + game);
  write("eight.txt", "seed 8\n" + game);
  for (const char* run : {"game.txt --seed 010 --trace option.jsonl",
                          "ten.txt --trace script.jsonl", "eight.txt --trace eight.jsonl"}) {
    const Outcome outcome = sim(run);
    ASSERT_EQ(outcome.status, 0) << run << ": " << outcome.err;
  }
  EXPECT_EQ(contents(file("option.jsonl")), contents(file("script.jsonl")));
  // This keeps the comparison above meaningful: it shows that the trace depends on the seed, so
  // equal traces mean equal seeds were read.
  EXPECT_NE(contents(file("option.jsonl")), contents(file("eight.jsonl")));
}

TEST_F(SimAppTest, RefusalsQuoteTheInputShortAndSafeAndGiveTheTrueReason) {
  write("good.txt", "at 100 press esc\n");
  write("late.txt", "stop 1000000000\n");
  // Without a stop line the run goes on for 60 s after the last key event: 172790000 + 60000 =
  // 172850000 ms, past the limit of 172800000.
  write("event.txt", "at 172790000 press a\n");
  write("long.txt", "seed " + std::string(100'000, '9') + "\n");
  // The printf cases put real control bytes into the argument. The shell passes ESC, [2J and one
  // backslash, and the message must show them as \x1b[2J\\, with the backslash doubled. The seed
  // of 100000 digits must be quoted by its beginning and its length only.
  const FailureCase cases[] = {
      {"good.txt --seed 0x0a", "--seed: bad number '0x0a': not a whole number"},
      {"good.txt --seed 1e3", "--seed: bad number '1e3': not a whole number"},
      {"good.txt --seed 16777216", "--seed: bad number '16777216': too large: at most 16777215"},
      {"good.txt --seed \"$(printf '\\033[2J\\\\')\"",
       "--seed: bad number '\\x1b[2J\\\\': not a whole number"},
      {"good.txt --stop 1e3", "--stop: bad time '1e3': milliseconds in decimal digits"},
      {"good.txt --stop 172800001",
       "--stop: bad time '172800001': too large: at most 172800000 ms (48 virtual hours)"},
      {"good.txt --clock \"$(printf '\\a')\"", "--clock: bad time of day '\\x07'"},
      {"late.txt", "late.txt: the stop time 1000000000 ms is beyond 172800000 ms"},
      {"event.txt", "event.txt: the run would stop at 172850000 ms"},
      {"long.txt",
       "long.txt:1: bad seed '9999999999999999999999999999999999999999...' "
       "(100000 bytes): too large"},
  };
  for (const FailureCase& c : cases) {
    const Outcome outcome = sim(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << c.arguments << ": " << outcome.err;
    // This bounds the whole message, which the fragment check above does not: the long seed quoted
    // in full would take 100000 bytes.
    EXPECT_LT(outcome.err.size(), 400u) << c.arguments;
    // The escape byte itself must not appear anywhere in the message, even if the escaped form is
    // there too.
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos) << c.arguments;
  }
}

}  // namespace
