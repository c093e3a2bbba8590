#pragma once
// The names of the temporary files written beside targets: the target's
// name, cut to leave room when it is long, then ".kiemura-PID.tmpXXXXXX", so
// that every name fits the folder's longest name and says whose it is. A
// run killed before it could remove its temporary files (SIGKILL, a power
// cut) leaves them; the next output written beside the same target
// recognises those of processes that are gone and removes them.

#include <filesystem>
#include <string>

namespace host::output {

// The pattern for mkostemp of a temporary file beside `target`, ending in
// "XXXXXX".
std::string temporaryPattern(const std::filesystem::path& target);

// Removes the temporary files beside `target` that runs now gone left.
void removeLeftoverTemporaries(const std::filesystem::path& target);

}  // namespace host::output
