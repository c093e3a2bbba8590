#pragma once
// The fixed texts of the settings screen other than the row labels: the
// title, the result lines, the version label and the key hint.

#include <array>
#include <string_view>

namespace settings {

inline constexpr std::string_view title = "KIEMURA";
inline constexpr int titleRow = 2;
inline constexpr int titleColumn = 36;
inline constexpr int titleColour = 14;

// Our own version label; it must end before the key hint's column.
inline constexpr std::string_view versionLabel = "Kiemura v1.0";
inline constexpr std::string_view keyHint = "Esc lopettaa ja Enter aloittaa";
inline constexpr int footerRow = 23;
inline constexpr int versionColumn = 1;
inline constexpr int versionColour = 8;
inline constexpr int keyHintColumn = 20;
inline constexpr int keyHintColour = 5;

// The colour of every other text and of the values not selected.
inline constexpr int plainColour = 7;
// The colour of the selected row's value.
inline constexpr int selectedColour = 15;

// Labels of the results of the last game, rows 1 to 5 at column 1, each
// followed by its value: PARA!, PART!, PARP!, PART2!, PARP2!.
inline constexpr std::array<std::string_view, 5> resultLabels{
    "aika:", "PL1 pisteet:", "PL1 pituus:", "PL2 pisteet:", "PL2 pituus:",
};

}  // namespace settings
