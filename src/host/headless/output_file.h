#pragma once
// An output file that is never left half-written: everything goes to a
// temporary file beside it, which replaces the file only when committed.

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace host::headless {

// An output that cannot be written; what() names the file and the reason.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class OutputFile {
 public:
  // Opens the temporary file in the target's folder; throws OutputError when
  // it cannot be created.
  explicit OutputFile(std::filesystem::path target);
  // Removes the temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return out_; }
  const std::filesystem::path& target() const { return target_; }

  // Closes the temporary file and renames it onto the target; throws
  // OutputError (and removes it) when anything written was lost.
  void commit();

 private:
  [[noreturn]] void fail(const std::string& what);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::ofstream out_;
  bool committed_ = false;
};

}  // namespace host::headless
