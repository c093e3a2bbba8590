// Every committed replay as a GIF, decoded, against what its GIF showed when
// the expected files were written: beside each NAME.txt, NAME.gif-hash holds
// the hash of every picture the GIF shows and its delay
// (DecodedGif::shownHash), the number of frames and the duration. However
// the frames come to be encoded, the pictures and their times stay the same,
// pixel for pixel.
//
// To write the expected files anew, on purpose, after a change meant to
// alter what a clip shows: KIEMURA_WRITE_EXPECTED=1 build/tests/app/sim_app

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/decoded_gif.h"
#include "app/sim_app_fixture.h"
#include "run/committed_replays.h"

namespace {

using namespace sim_app;

class GifOfReplay : public SimAppTest, public testing::WithParamInterface<fs::path> {};

TEST_P(GifOfReplay, ShowsTheSamePicturesForTheSameTimes) {
  const fs::path& replay = GetParam();
  const Outcome outcome = sim("'" + replay.string() + "' --gif clip.gif");
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const DecodedGif gif(file("clip.gif"));
  const std::string shown = gif.shownHash() + " " + std::to_string(gif.frames().size()) +
                            " frames " + std::to_string(gif.duration()) + " hundredths\n";
  const fs::path expectedFile = fs::path(replay).replace_extension(".gif-hash");
  if (std::getenv("KIEMURA_WRITE_EXPECTED") != nullptr) {
    std::ofstream(expectedFile, std::ios::binary | std::ios::trunc) << shown;
  }
  ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile;
  EXPECT_EQ(shown, run::readFile(expectedFile)) << replay.filename();
}

INSTANTIATE_TEST_SUITE_P(Replays, GifOfReplay, testing::ValuesIn(run::committedReplays()),
                         run::replayTestName);

}  // namespace
