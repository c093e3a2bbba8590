/*
 * Runs the simulator as a child process in a fresh folder and gathers its exit status, both output
 * streams and the files it wrote. The text dump can then be given to a TextScreen, which splits it
 * into characters and colours that are looked up by row and column, both counted from 1.
 */
#include "simulator.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_folder.h"

namespace cycle_test {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string contentsOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

SimulatorRun runSimulator(const std::string& name, const std::string& script) {
  const fs::path folder = testFolder("cycle_" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // command starts.
  std::ofstream(folder / "script.txt", std::ios::binary) << script;
  const std::string command = "cd '" + folder.string() +
                              "' && '" KIEMURA_SIM
                              "' script.txt --text text.txt --record record.json"
                              " > stdout 2> stderr";
  const int raw = std::system(command.c_str());
  SimulatorRun run;
  // The status is the shell's; -1 means that it did not exit normally.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.output = contentsOf(folder / "stdout");
  run.summary = contentsOf(folder / "stderr");
  run.text = contentsOf(folder / "text.txt");
  const std::string record = contentsOf(folder / "record.json");
  // Parsing empty text would throw, so without a record the field keeps its default.
  if (!record.empty()) run.record = nlohmann::json::parse(record);
  fs::remove_all(folder);
  return run;
}

namespace {

// The UTF-8 characters of a line, one string each.
std::vector<std::string> charactersOf(const std::string& line) {
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < line.size();) {
    const auto lead = static_cast<unsigned char>(line[at]);
    // The lead byte gives the length: 0xE2 is below 0xF0 but not below 0xE0, so 3 bytes.
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(line.substr(at, size));
    at += size;
  }
  return characters;
}

}  // namespace

TextScreen::TextScreen(const std::string& dump) {
  // n rows of characters, a blank line, n rows of colours.
  std::vector<std::string> lines;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // With 25 rows there are 51 lines: 51 / 2 = 25, and the colours start at index 26.
  const std::size_t rows = lines.size() / 2;
  for (std::size_t k = 0; k < rows; ++k) {
    std::vector<std::string> row = charactersOf(lines[k]);
    // Padding lets text() index up to column 80 on short lines.
    row.resize(80, " ");
    characters_.push_back(row);
    colours_.push_back(lines[rows + 1 + k]);
  }
}

std::string TextScreen::text(int row, int column, int length) const {
  std::string text;
  if (row < 1 || row > static_cast<int>(characters_.size())) return text;
  for (int c = column; c < column + length && c <= 80; ++c) text += characters_[row - 1][c - 1];
  return text;
}

std::string TextScreen::colours(int row, int column, int length) const {
  if (row < 1 || row > static_cast<int>(colours_.size())) return "";
  // Colour rows are not padded: a column more than one past the row's end makes substr throw.
  return colours_[row - 1].substr(column - 1, length);
}

}  // namespace cycle_test
