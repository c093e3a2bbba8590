#pragma once
// Whole-program runs of the real binaries for the output tests: a program
// started in the test's folder, its standard output and error kept in files
// beside the folder, and how it ended.

#include <sys/types.h>

#include <string>
#include <vector>

#include "output_folder.h"

namespace host::output {

struct Ended {
  int status = -1;  // the exit status, -1 when ended by a signal
  int signal = 0;
  std::string out, err;
};

class ProgramRunTest : public OutputFolder {
 protected:
  // Starts `program` in the folder with `arguments` and, beside its own
  // environment, `environment` ("NAME=value"); its standard output and
  // error go to files outside the folder, its standard input is empty.
  pid_t start(const char* program, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {}) const;
  Ended wait(pid_t child) const;
  // Whether a temporary file of an output stands in the folder.
  bool temporaryStands() const;
  // Waits until a temporary file stands in the folder, as long as `child`
  // runs; false when it has ended first.
  bool awaitTemporary(pid_t child) const;
};

}  // namespace host::output
