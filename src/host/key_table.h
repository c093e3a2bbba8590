#pragma once
// The one table from the keys of a host keyboard to the keys of the PC
// keyboard (scan-code set 1). A host key is named twice: by its USB HID
// usage on the keyboard page, which is also the desktop host's scancode
// number, and by its KeyboardEvent.code name, which a browser host reports.
// Keys the PC keyboard cannot send as one key event (Pause, for one) and
// keys it lacks (media keys) are not in the table.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/keyboard.h"

namespace host {

struct KeyRow {
  std::uint16_t usage;    // USB HID usage, keyboard page 0x07
  std::string_view code;  // KeyboardEvent.code
  platform::Key key;      // the PC key it becomes
};

// Every row of the table, ordered by usage.
std::span<const KeyRow> keyTable();

// The PC key for a HID usage (a desktop scancode); nothing for a key the
// PC keyboard does not have.
std::optional<platform::Key> keyForUsage(int usage);

// The PC key for a KeyboardEvent.code name; nothing for an unknown name.
std::optional<platform::Key> keyForCode(std::string_view code);

}  // namespace host
