#pragma once
// What the game messages' reader must do with any text: take it as one
// message or refuse it with a MessageError of one line; a message it takes
// is written back as text it takes as the same message.

#include <optional>
#include <string>
#include <string_view>

namespace robustness {

// What the reader did wrong with `text`; nothing when it did right. Any
// exception but a MessageError passes out.
std::optional<std::string> messageProblem(std::string_view text);

}  // namespace robustness
