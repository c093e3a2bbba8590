#pragma once
// Runs kiemura-sim, the real binary, on a script and reads back what it wrote:
// the summary line, the screen's text and colours, and the record.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cycle_test {

// nlohmann::json's null value cannot throw; the check reads past its
// noexcept constructor into code that only other values reach (the library
// marks that constructor NOLINT for the same check).
// NOLINTNEXTLINE(bugprone-exception-escape)
struct SimulatorRun {
  int status = -1;      // the simulator's exit status
  std::string output;   // its standard output: nothing, as no output is "-"
  std::string summary;  // its standard error: the summary line, or what is
                        // wrong
  std::string text;     // --text: the screen's characters and colours
  nlohmann::json record;
};

// Runs the script in a folder of its own named after `name`.
SimulatorRun runSimulator(const std::string& name, const std::string& script);

// A screen as the text dump shows it: rows of characters (UTF-8, one string
// per cell, padded with blanks to 80) and rows of colour digits.
class TextScreen {
 public:
  explicit TextScreen(const std::string& dump);
  // The characters of `length` cells from row, column on (both from 1).
  std::string text(int row, int column, int length) const;
  // The colour digits of those cells.
  std::string colours(int row, int column, int length) const;

 private:
  std::vector<std::vector<std::string>> characters_;
  std::vector<std::string> colours_;
};

// The file's contents; empty if it cannot be read.
std::string contentsOf(const std::string& path);

}  // namespace cycle_test
