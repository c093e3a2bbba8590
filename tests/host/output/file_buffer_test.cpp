// A file kept whole as it grows: what stands on disk after every settling
// is what was written and the ending, and a write that finds no room leaves
// the last whole state.

#include "host/output/file_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "output_folder.h"

namespace host::output {
namespace {

class FileBufferTest : public OutputFolder {
 protected:
  int openNew(const std::string& name) const {
    return ::open(file(name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
};

TEST_F(FileBufferTest, EachEndingIsReplacedByWhatFollowsIt) {
  const int descriptor = openNew("replay.txt");
  ASSERT_GE(descriptor, 0);
  FileBuffer buffer(descriptor, true, 0);
  std::ostream out(&buffer);
  out << "clock 12:00:00.00\n";
  EXPECT_EQ(contents(file("replay.txt")), "");  // held until settled
  ASSERT_TRUE(buffer.settle("at 10 release esc\nstop 10.000001\n"));
  EXPECT_EQ(contents(file("replay.txt")), "clock 12:00:00.00\nat 10 release esc\nstop 10.000001\n");
  out << "at 20 press a\n";
  ASSERT_TRUE(buffer.settle("stop 20.000001\n"));  // shorter than the ending it replaces
  EXPECT_EQ(contents(file("replay.txt")), "clock 12:00:00.00\nat 20 press a\nstop 20.000001\n");
  out << "stop 30\n";
  ASSERT_TRUE(buffer.settle(""));
  EXPECT_EQ(contents(file("replay.txt")), "clock 12:00:00.00\nat 20 press a\nstop 30\n");
  EXPECT_EQ(buffer.error(), 0);
  ::close(descriptor);
}

TEST_F(FileBufferTest, AWriteThatFindsNoRoomLeavesTheLastWholeState) {
  if (smallDisk("disk", 8).empty()) GTEST_SKIP() << "no small file system can be mounted here";
  const int descriptor = openNew("disk/replay.txt");
  ASSERT_GE(descriptor, 0);
  FileBuffer buffer(descriptor, true, 0);
  std::ostream out(&buffer);
  out << "clock 12:00:00.00\n";
  ASSERT_TRUE(buffer.settle("stop 1\n"));
  out << std::string(64 * 1024, '#') << '\n';
  EXPECT_FALSE(buffer.settle("stop 2\n"));
  EXPECT_EQ(buffer.error(), ENOSPC);
  EXPECT_EQ(contents(file("disk/replay.txt")), "clock 12:00:00.00\nstop 1\n");
  out << "more\n";
  EXPECT_FALSE(buffer.settle("stop 3\n"));  // once failed, it stays failed
  EXPECT_EQ(contents(file("disk/replay.txt")), "clock 12:00:00.00\nstop 1\n");
  ::close(descriptor);
}

TEST_F(FileBufferTest, AStreamIsWrittenInPiecesWithoutEndings) {
  const int descriptor = openNew("trace.jsonl");
  ASSERT_GE(descriptor, 0);
  FileBuffer buffer(descriptor, false, 8);
  std::ostream out(&buffer);
  out << "0123456789";
  EXPECT_EQ(contents(file("trace.jsonl")), "0123456789");  // past the hold limit
  out << "ab";
  ASSERT_TRUE(buffer.settle("an ending a stream cannot take back\n"));
  EXPECT_EQ(contents(file("trace.jsonl")), "0123456789ab");
  ::close(descriptor);
}

}  // namespace
}  // namespace host::output
