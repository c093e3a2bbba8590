#pragma once
// Reading a tool's command line: the one way kiemura-sim, kiemura-relay and
// kiemura-peer take their options and say what is wrong with them.

#include <CLI/CLI.hpp>
#include <optional>
#include <string_view>

namespace app {

// The exit status of a command line that cannot be used.
inline constexpr int usageStatus = 2;

// Parses the command line. Nothing when the program goes on; otherwise the
// status to leave with: 0 once --help or --version has been answered, or
// usageStatus after one line on standard error, "PROGRAM: what is wrong"
// (the bad text quoted safely), and where to look.
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv, std::string_view program);

}  // namespace app
