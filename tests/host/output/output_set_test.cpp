// The outputs of a run together: two that are one file, or one that is an
// input, are refused before anything is written; on a full disk none is
// replaced.

#include "host/output/output_set.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/output/output_error.h"
#include "host/output/placement.h"
#include "output_folder.h"

namespace host::output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Adds a file's full path as a string to the folder fixture: the form in which findTargets takes a
// name, and in which an error's message gives it back.
class OutputSetTest : public OutputFolder {
 protected:
  std::string at(const std::string& name) const { return file(name).string(); }
};

// One call of findTargets and the two descriptions, option then path, that its message must join
// with "and". Where an output is also an input, the input is the one named first.
struct SameFileCase {
  const char* what;
  std::vector<NamedFile> outputs;
  std::vector<NamedFile> inputs;
  std::string first, second;  // "" when all the files are different
};

TEST_F(OutputSetTest, TwoNamesForOneFileAreRefusedNamingBoth) {
  write(file("there.txt"), "x");
  write(file("s.txt"), "at 100 press esc\n");
  fs::create_directory(file("sub"));
  // A link's relative text is resolved from the link's own folder, so these work whatever the
  // working folder is.
  fs::create_symlink("there.txt", file("link.txt"));
  fs::create_symlink("s.txt", file("script-link.txt"));
  const SameFileCase cases[] = {
      {"one name twice",
       {{"--trace", at("there.txt")}, {"--checkpoints", at("there.txt")}},
       {},
       "--trace " + at("there.txt"),
       "--checkpoints " + at("there.txt")},
      {"a new file spelt two ways",
       {{"--trace", at("new.txt")}, {"--text", at("sub/../new.txt")}},
       {},
       "--trace " + at("new.txt"),
       "--text " + at("sub/../new.txt")},
      {"a link and its file",
       {{"--record", at("link.txt")}, {"--trace", at("there.txt")}},
       {},
       "--record " + at("link.txt"),
       "--trace " + at("there.txt")},
      {"the script",
       {{"--record", at("s.txt")}},
       {{"the script", at("s.txt")}},
       "the script " + at("s.txt"),
       "--record " + at("s.txt")},
      {"a link to the script",
       {{"--record", at("script-link.txt")}},
       {{"--replay", at("s.txt")}},
       "--replay " + at("s.txt"),
       "--record " + at("script-link.txt")},
      {"standard output twice",
       {{"--trace", "-"}, {"--text", "/dev/stdout"}},
       {},
       "--trace -",
       "--text /dev/stdout"},
      {"all different",
       {{"--trace", at("there.txt")},
        {"--text", ""},
        {"--record", ""},
        {"--screen", at("new.txt")}},
       {{"the script", at("s.txt")}, {"the script", "-"}},
       "",
       ""},
  };
  for (const SameFileCase& c : cases) {
    try {
      const auto targets = findTargets(c.outputs, c.inputs);
      // Only the case of different files may get here. Should that case be refused instead, the
      // comparison in the handler fails, as no names were given to expect.
      EXPECT_EQ(c.first, "") << c.what << ": accepted";
      // One target for each output, empty names included: the last case passes four outputs, two
      // of them unnamed, and must get four back.
      EXPECT_EQ(targets.size(), c.outputs.size()) << c.what;
    } catch (const SameFileError& error) {
      EXPECT_EQ(std::string(error.what()), c.first + " and " + c.second + " are the same file")
          << c.what;
    }
  }
  // Several cases name new.txt, yet it is not in the list: finding targets creates nothing,
  // whether they are accepted or refused.
  EXPECT_EQ(names(), (Names{"link.txt", "s.txt", "script-link.txt", "sub", "there.txt"}));
}

TEST_F(OutputSetTest, OnAFullDiskNoneIsReplacedAndTheReasonIsTold) {
  // Only the record goes on the small disk; the screen's folder has room, so the screen's own
  // write can succeed.
  const fs::path disk = smallDisk("disk", 16);
  if (disk.empty()) GTEST_SKIP() << "no small file system can be mounted here";
  write(file("screen.pgm"), "old screen");
  write(disk / "record.json", "old record");
  const std::string big(64 * 1024, 'x');
  {
    // Targets come back in the order of the outputs, so index 0 is the screen and index 1 the
    // record.
    auto targets =
        findTargets({{"--screen", at("screen.pgm")}, {"--record", at("disk/record.json")}}, {});
    Output screen(std::move(*targets[0]), 0);
    Output record(std::move(*targets[1]), 0);
    screen.stream() << "new screen";
    record.stream() << big;
    try {
      // The screen is listed first on purpose. If each output were written and placed in turn,
      // screen.pgm would already be replaced when the record runs out of room.
      publishAll({&screen, &record});
      FAIL() << "wrote 64 KiB on a 16 KiB disk";
    } catch (const OutputError& error) {
      EXPECT_EQ(std::string(error.what()),
                "cannot write " + at("disk/record.json") + ": No space left on device");
    }
  }
  EXPECT_EQ(contents(file("screen.pgm")), "old screen");
  EXPECT_EQ(contents(disk / "record.json"), "old record");
  // names() lists the outer folder only, so the disk is counted separately below: one entry there
  // means record.json and no temporary file.
  EXPECT_EQ(names(), (Names{"disk", "screen.pgm"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(disk), fs::directory_iterator()), 1);
}

// A failure that comes after the writing is done, when the finished files are about to take their
// places.
struct LastMomentCase {
  const char* what;
  // What happens to the second output once both are written.
  std::function<void(const fs::path& folder)> spoil;
  bool checkedFirst;    // placeAll; otherwise the places taken unchecked
  std::string message;  // after "cannot write TARGET: "
};

TEST_F(OutputSetTest, WhenOnePlaceCannotBeTakenNoneIs) {
  const LastMomentCase cases[] = {
      {"its folder removed", [](const fs::path& folder) { fs::remove_all(folder / "gone"); }, true,
       "the folder " + at("gone") + " does not exist"},
      {"its target made a directory",
       [](const fs::path& folder) { fs::create_directory(folder / "gone/t.jsonl"); }, true,
       "it is a directory"},
      {"its folder removed, unchecked: the first place is given back",
       [](const fs::path& folder) { fs::remove_all(folder / "gone"); }, false,
       "No such file or directory"},
  };
  for (const LastMomentCase& c : cases) {
    // Made afresh for each case, because the one before may have removed the folder.
    write(file("keep.json"), "old record");
    fs::create_directory(file("gone"));
    {
      auto targets =
          findTargets({{"--record", at("keep.json")}, {"--trace", at("gone/t.jsonl")}}, {});
      Output record(std::move(*targets[0]), 0);
      Output trace(std::move(*targets[1]), 0);
      record.stream() << "new record";
      trace.stream() << "new trace";
      // Both are finished before anything is spoilt, so an error can come only from the placing
      // and not from a late write.
      record.finish();
      trace.finish();
      c.spoil(folder_);
      try {
        if (c.checkedFirst) {
          placeAll({&record, &trace});
        } else {
          // Without the check the record, being first, takes its place before the trace fails.
          // keep.json can then read "old record" only if that step is undone. The message is the
          // system's own text here, not the check's wording.
          takePlaces({&record, &trace});
        }
        ADD_FAILURE() << c.what << ": placed";
      } catch (const OutputError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + at("gone/t.jsonl") + ": " + c.message)
            << c.what;
      }
    }
    EXPECT_EQ(contents(file("keep.json")), "old record") << c.what;
    const Names left = names();
    // The folder "gone" is left only where the case put a directory inside it. Neither list allows
    // a temporary file beside keep.json.
    EXPECT_TRUE(left == Names{"keep.json"} || left == (Names{"gone", "keep.json"})) << c.what;
    fs::remove_all(file("gone"));
  }
}

TEST_F(OutputSetTest, EveryPlaceIsTakenAndTheOldFilesGo) {
  write(file("old.json"), "old record");
  {
    // One target that exists and one that does not, so both replacing and creating are covered.
    auto targets = findTargets({{"--record", at("old.json")}, {"--trace", at("new.jsonl")}}, {});
    Output record(std::move(*targets[0]), 0);
    Output trace(std::move(*targets[1]), 0);
    record.stream() << "new record";
    trace.stream() << "new trace";
    publishAll({&record, &trace});
    // Later writes go on into the targets.
    trace.stream() << ", more";
    // Writes out what was added after publishing; the stream still leads to the same file, now
    // under its final name.
    trace.finish();
  }
  EXPECT_EQ(contents(file("old.json")), "new record");
  EXPECT_EQ(contents(file("new.jsonl")), "new trace, more");
  EXPECT_EQ(names(), (Names{"new.jsonl", "old.json"}));
}

}  // namespace
}  // namespace host::output
