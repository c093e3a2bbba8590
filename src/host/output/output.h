#pragma once
// One output of a run, written so that nothing a user has is lost: a regular
// file (or a new one) is written to a temporary file beside it, which
// replaces it only when published; a device, a pipe or standard output is
// written where it stands, as the bytes come. Every failure names the output
// and gives the system's reason ("No space left on device").

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "host/output/file_buffer.h"
#include "host/output/output_target.h"

namespace host::output {

class Output {
 public:
  // Opens where `target` is written; `holdLimit` as for FileBuffer. Throws
  // OutputError when the temporary file or the target cannot be opened.
  Output(Target target, std::size_t holdLimit);
  // Removes the temporary file unless it was published.
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::ostream& stream() { return stream_; }
  // The name the output was given.
  const std::string& name() const { return target_.name; }

  // Writes everything held and, in a file of its own, `ending`, which the
  // next bytes written replace: what stands on disk is then whole. Throws
  // OutputError once any write has failed.
  void settle(std::string_view ending = {});
  // Settles and makes sure the bytes are on disk; throws OutputError.
  void finish(std::string_view ending = {});
  // Renames the finished temporary file over the target; later writes go on
  // into the target. Nothing for an output written in place.
  void replaceTarget();
  // Finishes and replaces the target.
  void publish(std::string_view ending = {}) {
    finish(ending);
    replaceTarget();
  }
  // The message of the first write that failed ("" while none has).
  std::string failure() const;
  // The same, but only once: "" for a failure already given here or
  // thrown as an OutputError, so that each failure is told once.
  std::string untoldFailure();

 private:
  // Throws the OutputError of `error`, which is then told.
  [[noreturn]] void fail(int error);
  void removeTemporary();
  // Gives up an output the constructor cannot finish opening: throws the
  // OutputError of `error`.
  [[noreturn]] void abandon(int error);
  void openInPlace();
  // Gives the temporary file the owner and group of the file it replaces,
  // where this process may.
  void keepOwner();

  Target target_;
  int descriptor_ = -1;
  bool ownsDescriptor_ = false;
  std::string temporary_;  // "" once published, or when written in place
  int slot_ = -1;
  bool told_ = false;  // the failure has been given or thrown
  std::unique_ptr<FileBuffer> buffer_;
  std::ostream stream_;
};

}  // namespace host::output
