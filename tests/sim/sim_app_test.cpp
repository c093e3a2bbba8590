// Whole-program runs of kiemura-sim, the real binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "sim/sim_app_fixture.h"

namespace {

using namespace sim_app;

// The script ends the program from the settings screen, so the run stops by itself and writes all
// four outputs without a game having started.
TEST_F(SimAppTest, EscOnTheSettingsScreenRunsToProgramEnd) {
  write("esc.txt", "# leave at once\nat 100 press esc\nat 150 release esc\n");
  const Outcome outcome =
      sim("esc.txt --screen screen.pgm --text screen.txt --record record.json --trace trace.jsonl");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("program ended, exit status 0, virtual time ", 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.err, "");

  // A binary PGM with a maximum of 15 uses one byte a pixel: 14 header bytes and 256000 pixels
  // make 256014.
  EXPECT_EQ(fs::file_size(file("screen.pgm")), std::string("P5\n640 400\n15\n").size() + 640 * 400);
  const std::string text = contents(file("screen.txt"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25 + 1 + 25);
  const nlohmann::json record = nlohmann::json::parse(contents(file("record.json")));
  // Compared exactly, so the JSON must carry enough digits to give back the same double.
  EXPECT_EQ(record.at("PII#"), 3.141592653589);
  EXPECT_EQ(contents(file("trace.jsonl")), "");  // no game, no tick
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
  }
}

TEST_F(SimAppTest, ReadsTheScriptFromStandardInputAndTakesOverrides) {
  // The '-' takes the script from standard input, which is empty here. With no key to end the
  // program, the run goes on until the stop time given as an option.
  const Outcome outcome = sim("--seed 5 --clock 23:00:00 --stop 300 --record record.json -", "");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("stop time reached, virtual time 300", 0), 0u) << outcome.out;
  EXPECT_TRUE(fs::exists(file("record.json")));
}

TEST_F(SimAppTest, VersionAndHelp) {
  const Outcome version = sim("--version");
  EXPECT_EQ(version.status, 0);
  // Only the major number is pinned, so a minor release does not break the test.
  EXPECT_NE(version.out.find("kiemura-sim 1."), std::string::npos) << version.out;
  const Outcome help = sim("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--trace"), std::string::npos) << help.out;
}

struct FailureCase {
  const char* arguments;
  const char* message;
};

// Each case must fail as a whole. The record's own path is good in every case, yet record.json may
// not appear even when another option or output is at fault. The cases share one folder, so a
// record written by one would also fail those after it.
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
    EXPECT_FALSE(fs::exists(file("record.json"))) << c.arguments;
  }
}

}  // namespace
