/*
 * Translates host keys to PC keys through one constant array, searched in two ways: by binary
 * search over the usage numbers and by a linear scan over the names. Both lookups return nothing
 * when no row matches. The array is complete at compile time and its order is checked there, so
 * lookups need no set-up and change no state.
 */
#include "host/key_table.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

// The code alone does not identify a key: Enter is plain(28) and NumpadEnter is extended(28), so
// the flag has to travel with it.
constexpr platform::Key plain(std::uint8_t code) { return {code, false}; }
// A key of the extended block: its codes come after the prefix 224.
constexpr platform::Key extended(std::uint8_t code) { return {code, true}; }

// A new row goes in at the place of its usage, not at the end. The usages have gaps (50 and 72,
// for example), so a usage is not an index: 51 stands at index 46.
constexpr std::array rows = std::to_array<KeyRow>({
    {4, "KeyA", plain(30)},
    {5, "KeyB", plain(48)},
    {6, "KeyC", plain(46)},
    {7, "KeyD", plain(32)},
    {8, "KeyE", plain(18)},
    {9, "KeyF", plain(33)},
    {10, "KeyG", plain(34)},
    {11, "KeyH", plain(35)},
    {12, "KeyI", plain(23)},
    {13, "KeyJ", plain(36)},
    {14, "KeyK", plain(37)},
    {15, "KeyL", plain(38)},
    {16, "KeyM", plain(50)},
    {17, "KeyN", plain(49)},
    {18, "KeyO", plain(24)},
    {19, "KeyP", plain(25)},
    {20, "KeyQ", plain(16)},
    {21, "KeyR", plain(19)},
    {22, "KeyS", plain(31)},
    {23, "KeyT", plain(20)},
    {24, "KeyU", plain(22)},
    {25, "KeyV", plain(47)},
    {26, "KeyW", plain(17)},
    {27, "KeyX", plain(45)},
    {28, "KeyY", plain(21)},
    {29, "KeyZ", plain(44)},
    {30, "Digit1", plain(2)},
    {31, "Digit2", plain(3)},
    {32, "Digit3", plain(4)},
    {33, "Digit4", plain(5)},
    {34, "Digit5", plain(6)},
    {35, "Digit6", plain(7)},
    {36, "Digit7", plain(8)},
    {37, "Digit8", plain(9)},
    {38, "Digit9", plain(10)},
    {39, "Digit0", plain(11)},
    {40, "Enter", plain(28)},
    {41, "Escape", plain(1)},
    {42, "Backspace", plain(14)},
    {43, "Tab", plain(15)},
    {44, "Space", plain(57)},
    {45, "Minus", plain(12)},
    {46, "Equal", plain(13)},
    {47, "BracketLeft", plain(26)},
    {48, "BracketRight", plain(27)},
    {49, "Backslash", plain(43)},
    {51, "Semicolon", plain(39)},
    {52, "Quote", plain(40)},
    {53, "Backquote", plain(41)},
    {54, "Comma", plain(51)},
    {55, "Period", plain(52)},
    {56, "Slash", plain(53)},
    {57, "CapsLock", plain(58)},
    {58, "F1", plain(59)},
    {59, "F2", plain(60)},
    {60, "F3", plain(61)},
    {61, "F4", plain(62)},
    {62, "F5", plain(63)},
    {63, "F6", plain(64)},
    {64, "F7", plain(65)},
    {65, "F8", plain(66)},
    {66, "F9", plain(67)},
    {67, "F10", plain(68)},
    {68, "F11", plain(87)},
    {69, "F12", plain(88)},
    {70, "PrintScreen", extended(55)},
    {71, "ScrollLock", plain(70)},
    {73, "Insert", extended(82)},
    {74, "Home", extended(71)},
    {75, "PageUp", extended(73)},
    {76, "Delete", extended(83)},
    {77, "End", extended(79)},
    {78, "PageDown", extended(81)},
    {79, "ArrowRight", extended(77)},
    {80, "ArrowLeft", extended(75)},
    {81, "ArrowDown", extended(80)},
    {82, "ArrowUp", extended(72)},
    {83, "NumLock", plain(69)},
    {84, "NumpadDivide", extended(53)},
    {85, "NumpadMultiply", plain(55)},
    {86, "NumpadSubtract", plain(74)},
    {87, "NumpadAdd", plain(78)},
    {88, "NumpadEnter", extended(28)},
    // The keypad's digits send the codes of the cursor block they double
    // as, without the prefix: its 8, 4, 6 and 2 steer like the arrows.
    {89, "Numpad1", plain(79)},
    {90, "Numpad2", plain(80)},
    {91, "Numpad3", plain(81)},
    {92, "Numpad4", plain(75)},
    {93, "Numpad5", plain(76)},
    {94, "Numpad6", plain(77)},
    {95, "Numpad7", plain(71)},
    {96, "Numpad8", plain(72)},
    {97, "Numpad9", plain(73)},
    {98, "Numpad0", plain(82)},
    {99, "NumpadDecimal", plain(83)},
    {100, "IntlBackslash", plain(86)},
    {101, "ContextMenu", extended(93)},
    {224, "ControlLeft", plain(29)},
    {225, "ShiftLeft", plain(42)},
    {226, "AltLeft", plain(56)},
    {227, "MetaLeft", extended(91)},
    {228, "ControlRight", extended(29)},
    {229, "ShiftRight", plain(54)},
    {230, "AltRight", extended(56)},
    {231, "MetaRight", extended(92)},
});

constexpr bool usageBefore(const KeyRow& a, const KeyRow& b) { return a.usage < b.usage; }

// A row out of order stops the build, since the binary search in keyForUsage() would miss keys
// without any sign. Equal neighbours pass this check, so a usage must be kept unique by hand.
static_assert(std::is_sorted(rows.begin(), rows.end(), usageBefore), "rows are ordered by usage");

}  // namespace

// The span views the array itself, which lives as long as the program, so a caller may keep it.
std::span<const KeyRow> keyTable() { return rows; }

std::optional<platform::Key> keyForUsage(int usage) {
  // Finds the first row whose usage is not below the wanted one. The comparison is made in int, so
  // a negative or very large usage is not cut down to 16 bits and mistaken for another key.
  const auto* row = std::lower_bound(rows.begin(), rows.end(), usage,
                                     [](const KeyRow& r, int wanted) { return r.usage < wanted; });
  // The end is tested before the row is read. A usage in a gap stops at the next row: 50 lands on
  // 51, differs, and gives nothing.
  if (row == rows.end() || row->usage != usage) return std::nullopt;
  return row->key;
}

std::optional<platform::Key> keyForCode(std::string_view code) {
  // The rows are not ordered by name, so they are tried in turn. The whole name must match, case
  // included: "keya" finds nothing.
  const auto* row =
      std::find_if(rows.begin(), rows.end(), [code](const KeyRow& r) { return r.code == code; });
  if (row == rows.end()) return std::nullopt;
  return row->key;
}

}  // namespace host
