/*
 * Tests the parser with a round trip: the text is parsed, the result is formatted, and that output
 * is parsed again and compared with the first script.
 */
#include "support/script_check.h"

#include <algorithm>

#include "run/script.h"

namespace robustness {

std::optional<std::string> scriptProblem(std::string_view text) {
  using run::KeyEvent;
  using run::ScriptError;
  run::Script script;
  try {
    script = run::parseScript(text, "fuzz");
  } catch (const ScriptError& error) {
    // One more than the number of newlines, so "a\n" has 2 lines and an error reported on the
    // empty second one is accepted.
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    if (error.line() < 1 || error.line() > lines) {
      return "an error on line " + std::to_string(error.line()) + " of a text of " +
             std::to_string(lines) + ": " + error.what();
    }
    return std::nullopt;
  }
  // The comparison is strict, so events at equal times count as ordered.
  if (!std::is_sorted(script.keyEvents.begin(), script.keyEvents.end(),
                      [](const KeyEvent& a, const KeyEvent& b) { return a.at < b.at; })) {
    return "key events out of time order";
  }
  const std::string written = run::formatScript(script);
  try {
    if (!(run::parseScript(written, "written") == script)) {
      return "written back as another script:\n" + written;
    }
  } catch (const ScriptError& error) {
    return std::string("written back as text it cannot read: ") + error.what() + "\n" + written;
  }
  return std::nullopt;
}

}  // namespace robustness
