#pragma once
// How each of the four programs (kiemura, kiemura-sim, kiemura-peer,
// kiemura-relay) meets its user: what is wrong is one line on standard
// error, "NAME: what is wrong" (shown safely, cut short), and the exit
// status says which kind of trouble it was.

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace app {

// The exit status of a program whose work could not be done (a file it
// cannot write, a game that never began).
inline constexpr int failureStatus = 1;
// The exit status of a command line that cannot be used as it stands.
inline constexpr int usageStatus = 2;

// A command line that cannot be used; what() says why, in one line.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class ProgramFace {
 public:
  // `errorStatus` is the program's status for an error other than its
  // command line's: failureStatus, or usageStatus for a program that gives
  // status 2 on any error.
  constexpr ProgramFace(std::string_view name, int errorStatus)
      : name_(name), errorStatus_(errorStatus) {}

  // "NAME: message" as one line on standard error.
  void tell(std::string_view message) const;

  // Parses the command line. Nothing when the program goes on; otherwise
  // the status to leave with: 0 once --help or --version has been answered,
  // or usageStatus after one line saying, in the program's words, what is
  // wrong and where the options are listed.
  std::optional<int> readCommandLine(CLI::App& app, int argc, char** argv) const;

  // Runs the program's body and returns its status; an exception ends it
  // with one line: usageStatus for a UsageError, the program's errorStatus
  // for any other. Standard output that could not be written all through
  // (a full disk, a closed pipe) is a failure too.
  int run(const std::function<int()>& body) const;

 private:
  std::string_view name_;
  int errorStatus_;
};

}  // namespace app
