#pragma once

#include <stdexcept>

namespace host::output {

// An output that cannot be written, or two files named where one is meant;
// what() names the files and gives the reason.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host::output
