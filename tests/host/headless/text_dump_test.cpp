/*
 * Checks the text dump of a screen in both modes: the rows as UTF-8 text, a separating line, then
 * the rows again as colour digits.
 */
#include "host/headless/text_dump.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace host::headless {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct DumpCase {
  bool graphics;
  int rows;
};

TEST(TextDump, ShowsThePrintedRowsInUtf8AndTheirColours) {
  for (const DumpCase c : {DumpCase{false, 25}, DumpCase{true, 30}}) {
    platform::Machine pc;
    if (c.graphics) pc.setGraphicsMode();
    pc.locate(3, 5);
    pc.setTextColour(14);
    pc.printText("Madon kääntyvyys:");
    pc.setTextColour(11);
    pc.printText(" 20  ");

    const std::vector<std::string> lines = linesOf(textDump(pc.screen()));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * c.rows + 1)) << c.graphics;
    // Row 3, column 5 becomes index 2 after four spaces; the blanks printed after 20 are trimmed.
    EXPECT_EQ(lines[2], "    Madon kääntyvyys: 20") << c.graphics;
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[c.rows], "");
    const std::string& colours = lines[c.rows + 1 + 2];
    ASSERT_EQ(colours.size(), 80u);
    // One hex digit a cell, so each ä counts once: 17 cells in colour 14 (E), then the space
    // before 20 in colour 11 (B).
    EXPECT_EQ(colours.substr(4, 18), std::string(17, 'E') + "B") << c.graphics;
  }
}

}  // namespace
}  // namespace host::headless
