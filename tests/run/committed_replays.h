#pragma once
// The committed replays (tests/replays and tests/web/replays) and what a
// run of one writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run/script.h"

namespace run {

// Every replay of the committed folders, in name order.
std::vector<std::filesystem::path> committedReplays();

std::string readFile(const std::filesystem::path& path);

// The first line where two texts differ, from 1; 0 when they are the same.
std::size_t firstDifferentLine(const std::string& a, const std::string& b);

// The replay's script, read from its file.
Script replayScript(const std::filesystem::path& replay);

// A test's name for a replay: "tests_fine_two_players", "web_wall" (the
// folder's owner too).
std::string replayTestName(const testing::TestParamInfo<std::filesystem::path>& info);

}  // namespace run
