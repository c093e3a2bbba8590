#pragma once
// The one reader of scripts of key events from outside the program: a replay
// to play back, a headless peer's keys, the simulator's script (from a file,
// or from standard input). A script is read whole or not at all: a read that
// fails, or one longer than the bound, is an error, never a shorter script.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "run/script.h"

namespace host {

// The longest script read: 256 MiB, far above any real replay (two days of
// play on the settings screen and in games are some megabytes), so that an
// endless standard input or a wrong file ends with a message instead of
// all the memory there is.
inline constexpr std::size_t longestScript = std::size_t{256} << 20;

// A script that could not be read; what() is the message.
class ScriptFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The script in the file at `path`; `what` names it in messages ("the
// replay": "cannot read the replay x.txt: it is a directory"). Throws
// ScriptFileError when it cannot be read whole or is longer than `longest`
// bytes, and run::ScriptError ("FILE:LINE: ...") when it is not a script.
// A regular file is read into room of its size, refused at once when it is
// longer than `longest`.
run::Script readScriptFile(const std::string& path, const std::string& what,
                           std::size_t longest = longestScript);

// The same from standard input, named "<stdin>" in a script's errors.
// Reading holds in memory what has come, in room that grows by half as it
// fills.
run::Script readStandardInputScript(const std::string& what, std::size_t longest = longestScript);

}  // namespace host
