#pragma once
// A machine just started up and showing the settings screen, with a pass
// that reads a chosen byte at the keyboard port.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/record.h"
#include "game/start_up.h"
#include "platform/cp850.h"
#include "platform/machine.h"
#include "settings/settings_screen.h"

namespace settings_test {

class SettingsScreenTest : public ::testing::Test {
 protected:
  SettingsScreenTest() {
    game::startUp(r_, pc_);
    settings::MENJU(r_, pc_);
  }

  // One pass of the settings loop whose keyboard read gives `byte`.
  game::Routine pass(std::uint8_t byte) {
    pc_.keyboard().setPortByteOnRead(pc_.keyboard().portReads() + 1, byte);
    return settings::settingsPass(r_, pc_);
  }

  // The same byte for `count` passes.
  void hold(std::uint8_t byte, int count) {
    for (int k = 0; k < count; ++k) pass(byte);
  }

  // The text-mode characters from row, column on, as UTF-8.
  std::string textAt(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c) {
      text += platform::cp850ToUtf8(pc_.screen().textCell(row, c).character);
    }
    return text;
  }

  // The number of UTF-8 characters of a text, as the screen lays them out.
  static int widthOf(std::string_view utf8) {
    return static_cast<int>(platform::utf8ToCp850(utf8).size());
  }

  // Whether every cell of the text at row, column has the colour.
  bool colouredAt(int row, int column, int length, int colour) const {
    for (int c = column; c < column + length; ++c) {
      if (pc_.screen().textCell(row, c).colour != colour) return false;
    }
    return true;
  }

  game::Record r_;
  platform::Machine pc_;
};

}  // namespace settings_test
