#pragma once
// A script of key events read from a file a player named: a replay to play
// back, or the keys a headless peer plays.

#include <stdexcept>
#include <string>

#include "run/script.h"

namespace host {

// A file that could not be read; what() is the message.
class ScriptFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The script in the file at `path`; `what` names it in messages ("the
// replay": "cannot read the replay x.txt: it is a directory"). Throws
// ScriptFileError when it cannot be read, and run::ScriptError
// ("FILE:LINE: ...") when it is not a script.
run::Script readScriptFile(const std::string& path, const std::string& what);

}  // namespace host
