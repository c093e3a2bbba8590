#pragma once
// The eight rows of the settings screen: where each value is shown, its
// label and the bounds every pass clamps it into.

#include <array>
#include <string_view>

#include "game/record.h"

namespace settings {

struct SettingsRow {
  std::string_view label;  // printed at column 20 of the row
  float lowest;            // lower bound of the value
  float highest;           // upper bound of the value
};

// Rows in the order of AR!(0) to AR!(7).
inline constexpr std::array<SettingsRow, game::settingsCount> settingsRows{{
    {"Madon ykkösväri:", 1, 13},
    {"Madon kakkosväri:", 1, 13},
    {"Madon kasvu:", 1, 200},
    {"Hidastusarvo:", 0, 1600},
    {"Madon alkupituus:", 10, 150},
    {"Systeemi(lue ohjeista):", 0, 1},
    {"Madon kääntyvyys:", 4, 100},
    {"Pelaajia:", 1, 2},
}};

// Indices of AR!() with a meaning of their own outside the screen.
inline constexpr int growthRow = 2;
inline constexpr int delayRow = 3;
inline constexpr int systemRow = 5;

// Screen row of the entry k of AR!(): 6, 8, ..., 20.
constexpr int screenRowOf(int k) { return 6 + 2 * k; }

// Column of the labels and of the values.
inline constexpr int labelColumn = 20;
inline constexpr int valueColumn = 50;

}  // namespace settings
