#pragma once
// The screen's text as UTF-8: the 25 rows of text mode, or in graphics mode
// the 30 rows of the text grid as last printed.

#include <string>

#include "platform/screen.h"

namespace host::headless {

// One row a line, trailing blanks dropped (every row is there); a blank line;
// then the same rows with one hexadecimal colour digit per cell, all 80.
std::string textDump(const platform::Screen& screen);

}  // namespace host::headless
