#include "command_line.h"

#include <cstddef>
#include <iostream>

#include "run/quoted_text.h"

namespace app {

namespace {

// How much of an option's message is shown: enough for any option's words,
// with a long bad value cut short.
constexpr std::size_t messageCharacters = 400;

}  // namespace

std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv,
                                    std::string_view program) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    std::cerr << program << ": " << run::safeMessage(error.what(), messageCharacters)
              << "\nRun with --help for more information.\n";
    return usageStatus;
  }
  return std::nullopt;
}

}  // namespace app
