/*
 * Turns the screen into two blocks of lines, characters and then colours, reading both through
 * cellOf(), which hides the difference between text and graphics mode. Rows and columns count from
 * 1.
 */
#include "host/headless/text_dump.h"

#include "platform/cp850.h"

namespace host::headless {

namespace {

using platform::Screen;

int rowsOf(const Screen& screen) {
  return screen.mode() == platform::ScreenMode::Text ? Screen::textRows : Screen::graphicsRows;
}

Screen::Cell cellOf(const Screen& screen, int row, int column) {
  return screen.mode() == platform::ScreenMode::Text ? screen.textCell(row, column)
                                                     : screen.graphicsTextCell(row, column);
}

std::string characterRow(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= Screen::columns; ++column) {
    text += platform::cp850ToUtf8(cellOf(screen, row, column).character);
  }
  // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole row is erased. Its
  // line stays, empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string colourRow(const Screen& screen, int row) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  std::string text;
  for (int column = 1; column <= Screen::columns; ++column) {
    // The low four bits pick the digit, which keeps the index below 16: 0x1E gives 'E'.
    text += digits[cellOf(screen, row, column).colour & 0x0F];
  }
  return text;
}

}  // namespace

std::string textDump(const Screen& screen) {
  std::string text;
  const int rows = rowsOf(screen);
  for (int row = 1; row <= rows; ++row) text += characterRow(screen, row) + '\n';
  text += '\n';
  for (int row = 1; row <= rows; ++row) text += colourRow(screen, row) + '\n';
  return text;
}

}  // namespace host::headless
