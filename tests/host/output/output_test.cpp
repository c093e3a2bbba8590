// Outputs written beside and renamed, or written in place: what each kind
// of target becomes, and what is left when a run does not get to the end.

#include "host/output/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <future>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "host/output/output_error.h"
#include "host/output/output_target.h"
#include "host/output/temporaries.h"
#include "output_folder.h"

namespace host::output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The second argument of Output in these tests, except where a pipe is given 4 so that its text
// goes out as it comes.
constexpr std::size_t heldWhole = 0;

// The tests take an output through its life: findTarget sorts the name, Output opens it, stream()
// takes the text, settle() writes it out and publish() puts it in place. Where leftovers matter,
// the Output stands in a scope of its own, because its destruction is what removes an unpublished
// temporary file.
class OutputTest : public OutputFolder {
 protected:
  // Writes `text` to the output named `name` (in the folder unless
  // absolute) and publishes it.
  static void publishTo(const fs::path& name, const std::string& text) {
    // The name is passed on as it stands; a static method has no folder_ to join it to.
    Output out(findTarget(name.string()), heldWhole);
    out.stream() << text;
    out.publish();
  }
};

TEST_F(OutputTest, PublishingReplacesTheFileOnlyOnceItIsWhole) {
  const fs::path target = file("out.txt");
  write(target, "old");
  {
    Output out(findTarget(target.string()), heldWhole);
    out.stream() << "new";
    // Settling moves the text out to the temporary file but leaves the target alone, which the
    // next two checks rely on.
    out.settle();
    EXPECT_EQ(contents(target), "old");  // nothing shows before it is published
    EXPECT_EQ(names().size(), 2u);       // the temporary file beside it
    out.publish();
  }
  EXPECT_EQ(contents(target), "new");
  EXPECT_EQ(names(), Names{"out.txt"});
}

struct KeptCase {
  const char* what;
  mode_t mode;
  uid_t owner;  // as root; otherwise the test's own
  gid_t group;
};

TEST_F(OutputTest, AReplacedFileKeepsItsModeOwnerAndGroup) {
  // Only root may give a file to any user or group. Run as anyone else, the cases fall back to the
  // test's own ids and differ in mode alone.
  const bool root = geteuid() == 0;
  const KeptCase cases[] = {
      {"the writer's own", 0640, geteuid(), getegid()},
      {"another user's, readable by its group", 0640, 12345, 23456},
      {"set-group-ID, of another group", 02660, geteuid(), 23456},
  };
  for (const KeptCase& c : cases) {
    const fs::path target = file("out.txt");
    write(target, "old");
    const uid_t owner = root ? c.owner : geteuid();
    const gid_t group = root ? c.group : getegid();
    ASSERT_EQ(chown(target.c_str(), owner, group), 0) << c.what;
    // The mode is set after the owner, because changing an owner may clear set-ID bits.
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0) << c.what;
    publishTo(target, "new");
    struct stat status {};
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(contents(target), "new") << c.what;
    EXPECT_EQ(status.st_uid, owner) << c.what;
    EXPECT_EQ(status.st_gid, group) << c.what;
    // The mask 07777 drops the file type but keeps the set-ID bits; with 0777 the 02000 of mode
    // 02660 would go unchecked.
    EXPECT_EQ(status.st_mode & 07777, c.mode) << c.what;
  }
}

TEST_F(OutputTest, AFileOfTwoLinksIsReplacedUnderTheNameGivenOnly) {
  write(file("out.txt"), "old");
  fs::create_hard_link(file("out.txt"), file("other-name.txt"));
  publishTo(file("out.txt"), "new");
  EXPECT_EQ(contents(file("out.txt")), "new");
  EXPECT_EQ(contents(file("other-name.txt")), "old");
  // Publishing puts a new file under out.txt, so the old one goes from two links to one and keeps
  // its text under the other name.
  EXPECT_EQ(fs::hard_link_count(file("other-name.txt")), 1u);
}

TEST_F(OutputTest, UnpublishedTheOldFileStaysAndNothingIsLeftBehind) {
  const fs::path target = file("out.txt");
  write(target, "old");
  {
    Output out(findTarget(target.string()), heldWhole);
    out.stream() << "half";
    // The text is already in the temporary file when the scope ends without a publish, so there is
    // something to clean up.
    out.settle();
  }
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names(), Names{"out.txt"});
}

TEST_F(OutputTest, AStopInAnotherThreadWaitsForTheHoldThenRemovesTheTemporary) {
  const fs::path target = file("out.txt");
  write(target, "old");
  // Run in a child that the stop ends. The other thread is started before the
  // hold, so its own mask lets the stop in, as a network thread's does.
  const auto stoppedWhileHeld = [&] {
    // Called inside the child, so the test program keeps its own signal handling.
    removeTemporariesOnSignals();
    Output out(findTarget(target.string()), heldWhole);
    out.stream() << "half";
    out.settle();
    std::promise<void> held;
    std::thread other([stop = held.get_future()] {
      stop.wait();
      std::raise(SIGTERM);  // handled in this thread before raise returns
    });
    {
      // The stop that arrives during this scope takes effect when the scope ends. The child then
      // dies before the destructor of `out` is reached, so the temporary file has to be removed by
      // the stop itself.
      const StopSignalsHeld hold;
      // Released only now: were the other thread let go earlier, the stop could arrive before the
      // hold and end the child at once.
      held.set_value();
      // That the thread can be joined shows that its handler returned instead of waiting for the
      // hold to end, which would lock both threads.
      other.join();
      // The handler has run and returned: the temporary is still there.
      if (names().size() == 2) std::cerr << "still held";
    }
  };
  // Checks two things at once: the child ended by SIGTERM, and it first printed the words that
  // depend on two names being in the folder.
  EXPECT_EXIT(stoppedWhileHeld(), ::testing::KilledBySignal(SIGTERM), "still held");
  EXPECT_EQ(contents(target), "old");
  EXPECT_EQ(names(), Names{"out.txt"});
}

TEST_F(OutputTest, ASymlinkStaysALinkAndWhatItNamesIsReplaced) {
  fs::create_directory(file("real"));
  write(file("real/out.txt"), "old");
  fs::create_symlink("real/out.txt", file("link.txt"));
  publishTo(file("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(file("link.txt")));
  EXPECT_EQ(contents(file("real/out.txt")), "new");
  // No temporary file beside the link, and the link itself is not replaced by a file.
  EXPECT_EQ(names(), (Names{"link.txt", "real"}));
}

TEST_F(OutputTest, APipeIsWrittenInPlaceAsTheBytesCome) {
  const fs::path pipe = file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // The reader is there before the output opens the pipe.
  const int readEnd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Opening the read end with O_NONBLOCK succeeds with no writer there, so one thread can hold
  // both ends.
  ASSERT_GE(readEnd, 0);
  {
    // With a limit of 4, the eight bytes of "streamed" are more than may be held back.
    Output out(findTarget(pipe.string()), 4);
    out.stream() << "streamed";
    out.publish();
  }  // closed: the reader sees the end
  std::string read(64, '\0');
  // A failed read returns -1, which as a size would be enormous; it is raised to 0, so the
  // comparison below fails plainly.
  read.resize(
      static_cast<std::size_t>(std::max<ssize_t>(0, ::read(readEnd, read.data(), read.size()))));
  EXPECT_EQ(read, "streamed");
  ::close(readEnd);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(names(), Names{"pipe"});
}

TEST_F(OutputTest, APipeWithNoReaderIsRefusedAtOnce) {
  const fs::path pipe = file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  try {
    // An ordinary open for writing waits until a reader comes, so without the refusal this test
    // would hang.
    Output out(findTarget(pipe.string()), heldWhole);
    FAIL() << "opened a pipe no program reads from";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write " + pipe.string() + ": no program reads from the pipe");
  }
  EXPECT_EQ(names(), Names{"pipe"});
}

TEST_F(OutputTest, APipeWhoseReaderHasGoneFailsAndEndsNothing) {
  // By default, writing to a pipe with no reader raises SIGPIPE and ends the process. This has to
  // come before the write, so that the write returns an error instead.
  failWritesToClosedPipes();
  const fs::path pipe = file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int readEnd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  Output out(findTarget(pipe.string()), heldWhole);
  out.stream() << "read";
  // The first text goes out while the reader is still there; only the second meets a closed pipe.
  out.settle();
  ::close(readEnd);
  out.stream() << "never read";
  EXPECT_THROW(out.settle(), OutputError);
  // The reason can still be asked for after the exception has been caught.
  EXPECT_EQ(out.failure(), "cannot write " + pipe.string() + ": Broken pipe");
}

TEST_F(OutputTest, ADeviceStaysADevice) {
  const fs::path null = deviceNode("null", 3);
  if (null.empty()) GTEST_SKIP() << "device nodes cannot be made here";
  // A device has to be written in place: renaming a temporary file over it would leave an ordinary
  // file under its name.
  publishTo(null, "into nothing");
  EXPECT_TRUE(fs::is_character_file(null));
  EXPECT_EQ(names(), Names{"null"});
}

TEST_F(OutputTest, AFullDeviceGivesTheTrueReason) {
  const fs::path full = deviceNode("full", 7);
  if (full.empty()) GTEST_SKIP() << "device nodes cannot be made here";
  Output out(findTarget(full.string()), heldWhole);
  // Held back, so the device's error comes from publish(), inside the try block.
  out.stream() << "no room";
  try {
    out.publish();
    FAIL() << "wrote to a full device";
  } catch (const OutputError& error) {
    EXPECT_EQ(std::string(error.what()),
              "cannot write " + full.string() + ": No space left on device");
  }
  EXPECT_NE(out.failure().find("No space left on device"), std::string::npos);
  EXPECT_TRUE(fs::is_character_file(full));
}

struct LongNameCase {
  const char* what;
  std::string name;
};

TEST_F(OutputTest, ATemporaryNameFitsBesideAnyNameThatFits) {
  std::string twoByteLetters;
  // 127 letters of two bytes make 254 bytes, and the "x" added below brings the name to 255, the
  // most a file name may have on the usual Linux file systems.
  for (int letter = 0; letter < 127; ++letter) twoByteLetters += "\xc3\xa9";  // é
  const LongNameCase cases[] = {
      {"254 letters", std::string(250, 'r') + ".txt"},
      {"255 letters", std::string(251, 'r') + ".txt"},
      {"two-byte letters cut between two", twoByteLetters + "x"},
      {"a short name", "out.txt"},
  };
  for (const LongNameCase& c : cases) {
    const fs::path target = file(c.name);
    write(target, "old");
    {
      Output out(findTarget(target.string()), heldWhole);
      out.stream() << "new";
      out.settle();
      for (const std::string& name : names()) {
        if (name == c.name) continue;
        // Kiemura's and this process's, whole letters of the target's name.
        EXPECT_LE(name.size(), 255u) << c.what;
        // The position of the marker is also the number of bytes kept from the target's name. The
        // process number in it tells this run's files from another's.
        const std::size_t marker = name.find(".kiemura-" + std::to_string(getpid()) + ".tmp");
        ASSERT_NE(marker, std::string::npos) << c.what << ": " << name;
        EXPECT_EQ(c.name.substr(0, marker), name.substr(0, marker)) << c.what;
        // Either nothing was cut, or the first byte left out starts a letter; UTF-8 bytes within a
        // letter have 10 as their top bits. For example, a five-digit process number and six
        // random characters make a suffix of 24 bytes, leaving 231. That would split an é, so 230
        // are kept.
        EXPECT_TRUE(marker == c.name.size() || (c.name[marker] & 0xc0) != 0x80) << c.what;
      }
      out.publish();
    }
    EXPECT_EQ(contents(target), "new") << c.what;
    EXPECT_EQ(names(), Names{c.name}) << c.what;
    // Removed so that the next case's names() shows only its own files.
    fs::remove(target);
  }
}

// A file lying in the folder beforehand, and whether publishing to the target should clear it
// away.
struct LeftoverCase {
  const char* what;
  std::string target;
  std::string leftover;
  bool removed;
};

// The number of a process that has ended.
pid_t goneProcess() {
  const pid_t child = fork();
  // _exit leaves without running the exit handlers or flushing the buffers copied from the test
  // program.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child still holds its process number and would look like a
  // run still going.
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(OutputTest, ALeftoverOfARunThatIsGoneIsRemoved) {
  const std::string gone = std::to_string(goneProcess());
  const std::string ours = ".kiemura-" + gone + ".tmpAb3dEf";
  const std::string longName = std::string(251, 'r') + ".txt";
  // With a four-digit process number the suffix is 23 bytes, so the long name keeps 255 - 23 = 232
  // letters. Process 1 stands for a run still going, as it lives as long as the system. "out" does
  // begin "out.txt", but a name that short needed no cutting, so that leftover belongs to another
  // target.
  const LeftoverCase cases[] = {
      {"of a run that is gone", "out.txt", "out.txt" + ours, true},
      {"of a long name cut to fit", longName, longName.substr(0, 255 - ours.size()) + ours, true},
      {"of a run still going", "out.txt", "out.txt.kiemura-1.tmpAb3dEf", false},
      {"beside another file", "out.txt", "other.txt" + ours, false},
      {"of a shorter name that begins alike", "out.txt", "out" + ours, false},
      {"a file of the user's", "out.txt", "out.txt.tmpAb3dEf", false},
      {"a name not quite ours", "out.txt", "out.txt" + ours + "x", false},
  };
  for (const LeftoverCase& c : cases) {
    write(file(c.leftover), "left");
    publishTo(file(c.target), "new");
    EXPECT_EQ(fs::exists(file(c.leftover)), !c.removed) << c.what;
    EXPECT_EQ(contents(file(c.target)), "new") << c.what;
    // Removing a file that is already gone is no error, so this serves both outcomes.
    fs::remove(file(c.leftover));
    fs::remove(file(c.target));
  }
}

struct KindCase {
  const char* what;
  std::string name;
  TargetKind kind;
};

TEST_F(OutputTest, EachNameStandsForItsKindOfTarget) {
  write(file("there.txt"), "x");
  fs::create_symlink("there.txt", file("link.txt"));
  fs::create_symlink("new.txt", file("dangling.txt"));
  // No program reads from this pipe, yet its kind is found: the refusal for want of a reader comes
  // only when an Output is made.
  ASSERT_EQ(mkfifo(file("pipe").c_str(), 0600), 0);
  const KindCase cases[] = {
      {"regular file", file("there.txt").string(), TargetKind::Replace},
      {"new file", file("new.txt").string(), TargetKind::Create},
      {"link to a file", file("link.txt").string(), TargetKind::Replace},
      {"link to nothing yet", file("dangling.txt").string(), TargetKind::Create},
      {"pipe", file("pipe").string(), TargetKind::InPlace},
      {"dash", "-", TargetKind::Descriptor},
      {"standard output", "/dev/stdout", TargetKind::Descriptor},
      {"descriptor", "/dev/fd/2", TargetKind::Descriptor},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(findTarget(c.name).kind, c.kind) << c.what;
  }
  // The path is the one the link leads to, so the new file is created there and the link stays.
  EXPECT_EQ(findTarget(file("dangling.txt").string()).path, file("new.txt"));
  EXPECT_EQ(findTarget("/dev/stdout").descriptor, STDOUT_FILENO);
}

// The reason is a part of the message, not the whole of it, so the system's wording around it may
// differ.
struct RefusedCase {
  const char* what;
  std::string name;
  const char* reason;
};

TEST_F(OutputTest, TargetsThatCannotBeWrittenAreRefusedByName) {
  // A link that names itself can never be resolved.
  fs::create_symlink("loop.txt", file("loop.txt"));
  write(file("plain"), "a file, not a folder");
  const RefusedCase cases[] = {
      {"directory", folder_.string(), "it is a directory"},
      {"missing folder", file("missing/out.txt").string(), "does not exist"},
      {"file as folder", file("plain/out.txt").string(), "Not a directory"},
      {"symlink loop", file("loop.txt").string(), "symbolic links"},
      {"empty name", "", "an empty name"},
  };
  for (const RefusedCase& c : cases) {
    try {
      findTarget(c.name);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const OutputError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.name), std::string::npos) << c.what << ": " << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    }
  }
  EXPECT_EQ(names(), (Names{"loop.txt", "plain"}));
}

TEST_F(OutputTest, AFolderWithoutWritePermissionIsRefused) {
  // The system does not hold root to the permission bits, so nothing would be refused.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  fs::create_directory(file("locked"));
  // Reading and searching stay allowed, which leaves the missing write permission as the only
  // ground for refusal.
  fs::permissions(file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_THROW(findTarget(file("locked/out.txt").string()), OutputError);
  // Given back so that clearing the test's folder cannot fail on it.
  fs::permissions(file("locked"), fs::perms::owner_all);
}

}  // namespace
}  // namespace host::output
