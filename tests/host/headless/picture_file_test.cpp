/*
 * Checks the picture file built from a machine's screen, in both screen modes and both formats.
 * Screens are drawn through a fresh machine, turned into a file held in a string, and compared
 * byte by byte, so nothing touches the disk. The last test covers how a file name selects the
 * format.
 */
#include "host/headless/picture_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace host::headless {
namespace {

struct PictureCase {
  bool graphics;
  PictureFormat format;
  std::string header;
  std::size_t bytesPerPixel;
  int height;
};

TEST(PictureFile, HeaderAndSizeFollowTheModeAndFormat) {
  const PictureCase cases[] = {
      {false, PictureFormat::Pgm, "P5\n640 400\n15\n", 1, 400},
      {true, PictureFormat::Pgm, "P5\n640 480\n15\n", 1, 480},
      {false, PictureFormat::Ppm, "P6\n640 400\n255\n", 3, 400},
      {true, PictureFormat::Ppm, "P6\n640 480\n255\n", 3, 480},
  };
  for (const PictureCase& c : cases) {
    platform::Machine pc;
    if (c.graphics) pc.setGraphicsMode();
    const std::string file = pictureFile(pc.screen(), c.format);
    EXPECT_EQ(file.substr(0, c.header.size()), c.header);
    // One byte a pixel for Pgm, three for Ppm, and nothing after the last pixel: text mode as Ppm
    // gives 15 + 640 * 400 * 3 = 768015 bytes.
    EXPECT_EQ(file.size(), c.header.size() + 640 * c.height * c.bytesPerPixel) << c.header;
  }
}

TEST(PictureFile, PixelsHoldTheColourIndexOrThePaletteColour) {
  platform::Machine pc;
  pc.setGraphicsMode();
  pc.drawFilledBox(0, 0, 0, 0, 14);  // yellow
  pc.drawFilledBox(1, 0, 1, 0, 6);   // brown
  const std::string pgm = pictureFile(pc.screen(), PictureFormat::Pgm);
  // Counting back from the end finds the top left pixel whatever the header's length.
  const std::string pgmPixels = pgm.substr(pgm.size() - 640 * 480, 3);
  // The explicit length keeps the zero byte of the undrawn third pixel, where a plain literal
  // would end.
  EXPECT_EQ(pgmPixels, std::string("\x0E\x06\x00", 3));
  const std::string ppm = pictureFile(pc.screen(), PictureFormat::Ppm);
  const std::string ppmPixels = ppm.substr(ppm.size() - 640 * 480 * 3, 9);
  EXPECT_EQ(ppmPixels, std::string("\xFF\xFF\x55\xAA\x55\x00\x00\x00\x00", 9));
}

TEST(PictureFile, FormatComesFromTheExtension) {
  // Case is ignored, and only the last extension counts, which needs its dot.
  const std::pair<const char*, std::optional<PictureFormat>> cases[] = {
      {"screen.pgm", PictureFormat::Pgm}, {"out/SCREEN.PPM", PictureFormat::Ppm},
      {"screen.png", std::nullopt},       {"pgm", std::nullopt},
      {"screen.pgm.txt", std::nullopt},
  };
  for (const auto& [name, format] : cases) {
    EXPECT_EQ(pictureFormatFor(name), format) << name;
  }
}

}  // namespace
}  // namespace host::headless
