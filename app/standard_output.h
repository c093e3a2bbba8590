#pragma once
// Standard output as the programs write it: through a buffer of their own
// that remembers why a write failed (a full disk, a reader gone), so that the
// failure can be told with the system's reason when the program ends,
// whenever it happened.

#include <array>
#include <cstddef>
#include <optional>
#include <streambuf>

namespace app {

class StandardOutput : public std::streambuf {
 public:
  StandardOutput();
  // Writes what is held; false once any write has failed.
  bool flush();
  // The system's error number of the first write that failed.
  std::optional<int> failure() const { return failure_; }

 protected:
  int_type overflow(int_type character) override;
  int sync() override;

 private:
  // Writes `size` bytes from the buffer's start; remembers a failure.
  void writeOut(std::size_t size);

  std::array<char, 4096> held_{};
  std::optional<int> failure_;
};

}  // namespace app
