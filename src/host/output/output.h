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
  // Finishes and puts the temporary file in place of the target; later
  // writes go on into the target. Throws OutputError.
  void publish(std::string_view ending = {});

  // Putting a finished temporary file in its target's place, in steps, so
  // that several outputs take their places all or none (placement.h).
  // Whether a temporary file waits to take its target's place.
  bool waitsForItsPlace() const { return !temporary_.empty(); }
  // Throws OutputError unless the temporary file still stands beside the
  // target under its name, in a folder that takes files, and the target is
  // no directory.
  void checkPlace();
  // How the place was taken: exchanged with the old file, which then stands
  // under the temporary's name; where there was no file; or renamed over the
  // old file on a file system that cannot exchange, which cannot be undone.
  enum class Placing { Exchanged, New, RenamedOver };
  // Puts the temporary file in its target's place; throws OutputError.
  Placing takePlace();
  // Undoes takePlace; false when it cannot be undone.
  bool giveBackPlace(Placing placing);
  // The place is kept: the old file goes, and the temporary is no more.
  void keepPlace(Placing placing);
  // The message of the first write that failed ("" while none has).
  std::string failure() const;
  // The same, but only once: "" for a failure already given here or
  // thrown as an OutputError, so that each failure is told once.
  std::string untoldFailure();

 private:
  // Throws the OutputError of `error`, which is then told.
  [[noreturn]] void fail(int error);
  // Throws the OutputError saying `why`, which is then told.
  [[noreturn]] void refuse(const std::string& why);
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
