#pragma once

#include <stdexcept>

namespace host::output {

// An output that cannot be written; what() names it and gives the reason.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Two files named on the command line that are one: a mistake in the
// command, not in the files.
class SameFileError : public OutputError {
 public:
  using OutputError::OutputError;
};

}  // namespace host::output
