#pragma once
// What the script parser must do with any text: read a script or refuse it
// with a ScriptError that names a line of the text; a script it reads has
// its key events in time order and writes back as text that reads as the
// same script.

#include <optional>
#include <string>
#include <string_view>

namespace robustness {

// What the parser did wrong with `text`; nothing when it did right. Any
// exception but a ScriptError passes out.
std::optional<std::string> scriptProblem(std::string_view text);

}  // namespace robustness
