/*
 * Reads a whole file as bytes and hands it to the script parser, which gets the path for its own
 * messages.
 */
#include "host/script_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/quoted_text.h"

namespace host {

run::Script readScriptFile(const std::string& path, const std::string& what) {
  const std::string shown = run::escapedText(path, run::shownNameCharacters);
  const std::string cannot = "cannot read " + what + " " + shown + ": ";
  std::error_code error;
  // Checked first because on some systems a directory opens like a file and fails only when read.
  // With the error argument a failed lookup does not throw, and the open below reports it.
  if (std::filesystem::is_directory(path, error))
    throw ScriptFileError(cannot + "it is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptFileError(cannot + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw ScriptFileError(cannot + "read failed");
  return run::parseScript(text.str(), path);
}

}  // namespace host
