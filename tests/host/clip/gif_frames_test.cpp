// Frames written by GifStream, read back with giflib's decoder: the pixels
// and the transparent index as written, for pictures that take the
// compression through its corners (a full dictionary cleared again and
// again, runs longer than any string, every code width).

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/clip/gif_stream.h"

namespace host::clip {
namespace {

// Colour indices row by row without padding: the pixel at x, y is pixels[y * width + x], so the
// vector must hold width * height of them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// Borrows the string, which has to outlive the decoder; at stays between 0 and its size.
struct Reader {
  const std::string* bytes;
  std::size_t at = 0;
};

// The read callback giflib calls for its input. Near the end it hands over what is left and
// returns that smaller count: with 10 bytes left and 255 asked for, it returns 10, and 0 from then
// on.
int readBytes(GifFileType* gif, GifByteType* into, int count) {
  auto& reader = *static_cast<Reader*>(gif->UserData);
  const std::size_t left = reader.bytes->size() - reader.at;
  const std::size_t taken = std::min(left, static_cast<std::size_t>(count));
  std::memcpy(into, reader.bytes->data() + reader.at, taken);
  reader.at += taken;
  return static_cast<int>(taken);
}

struct CloseGif {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

// One frame of the whole picture written to a GIF in memory.
std::string gifOf(const Picture& picture, int scale, const FrameLook& look) {
  // Declared before the stream, whose callback appends to it by reference, so it is destroyed
  // after the stream.
  std::string bytes;
  GifStream gif(
      [&bytes](std::span<const std::uint8_t> written) {
        bytes.append(reinterpret_cast<const char*>(written.data()), written.size());
        return true;
      },
      picture.width * scale, picture.height * scale);
  // The rectangle and the rows are in the picture's own pixels, while the stream's size above is
  // already multiplied by scale.
  gif.putFrame({0, 0, picture.width, picture.height}, scale, look, [&](int y) {
    return std::span<const std::uint8_t>(
        &picture.pixels[static_cast<std::size_t>(y) * picture.width],
        static_cast<std::size_t>(picture.width));
  });
  gif.finish();
  return bytes;
}

// Decodes the GIF's one frame: its pixels and its transparent index.
std::pair<std::vector<std::uint8_t>, int> decoded(const std::string& bytes) {
  // Has to outlive gif, which keeps its address as user data; declared first, it is destroyed
  // last.
  Reader reader{&bytes};
  int error = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&reader, readBytes, &error));
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  // ASSERT macros need a function returning void, so the null pointer is reported above and left
  // here.
  if (!gif) return {};
  EXPECT_EQ(DGifSlurp(gif.get()), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->ImageCount, 1);
  if (gif->ImageCount != 1) return {};
  const SavedImage& image = gif->SavedImages[0];
  GraphicsControlBlock control{};
  DGifSavedExtensionToGCB(gif.get(), 0, &control);
  const std::size_t size = static_cast<std::size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
  // The pixels are copied out before gif closes and frees its raster.
  return {{image.RasterBits, image.RasterBits + size}, control.TransparentColor};
}

// Each pixel of the picture `scale` x `scale`.
std::vector<std::uint8_t> enlarged(const Picture& picture, int scale) {
  std::vector<std::uint8_t> large;
  for (int y = 0; y < picture.height * scale; ++y) {
    for (int x = 0; x < picture.width * scale; ++x) {
      // Integer division repeats each pixel: at scale 4 and width 160, x = 5, y = 9 reads index 2
      // * 160 + 1 = 321.
      large.push_back(
          picture.pixels[static_cast<std::size_t>(y / scale) * picture.width + x / scale]);
    }
  }
  return large;
}

// Calls pixelAt once for each pixel in rising order, so a random source gives a repeatable
// picture; i % width is the column.
Picture filled(int width, int height, const auto& pixelAt) {
  Picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) picture.pixels.push_back(pixelAt(i));
  return picture;
}

TEST(GifFrames, DecodeToThePixelsWritten) {
  // The fixed seed makes the noise the same in each run. The cases share the generator, so adding
  // or moving a noisy one changes the pictures after it.
  std::mt19937 random(23);
  const struct {
    const char* name;
    Picture picture;
    int scale;
  } cases[] = {
      {"one pixel", filled(1, 1, [](int) { return 7; }), 1},
      {"noise: the dictionary fills and is cleared many times",
       filled(640, 480, [&](int) { return static_cast<int>(random() % 16); }), 1},
      {"one index: runs far longer than any string", filled(640, 480, [](int) { return 3; }), 1},
      {"runs of every length up to 5000, in turn",
       filled(1000, 300, [](int i) { return (i / 97 + i / 5000) % 2 == 0 ? 0 : 15; }), 1},
      {"runs broken by noise",
       filled(640, 200, [&](int i) { return i % 211 < 180 ? 9 : static_cast<int>(random() % 16); }),
       1},
      {"a wipe's two lines far apart",
       filled(638, 478,
              [](int i) {
                // Six columns of 0 at either edge: across a row's end they join into a run of 12,
                // between runs of 626.
                const int x = i % 638;
                return x < 6 || x >= 632 ? 0 : 12;
              }),
       1},
      {"enlarged", filled(160, 120, [&](int) { return static_cast<int>(random() % 5); }), 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [pixels, transparent] = decoded(gifOf(c.picture, c.scale, {3, std::nullopt}));
    EXPECT_EQ(transparent, NO_TRANSPARENT_COLOR);
    // Vectors compare by length as well as content: the enlarged case must give 640 * 480 pixels.
    EXPECT_TRUE(pixels == enlarged(c.picture, c.scale));
  }
}

TEST(GifFrames, KeepTheirTransparentIndexAndOnlyTheLowFourBitsOfAnIndex) {
  // 0x15 has 5 in its low four bits, so both halves of each row must come back as 5.
  const Picture picture = filled(64, 8, [](int i) { return i % 64 < 32 ? 5 : 0x15; });
  const auto [pixels, transparent] = decoded(gifOf(picture, 1, {1, std::uint8_t{5}}));
  EXPECT_EQ(transparent, 5);
  const Picture expected = filled(64, 8, [](int) { return 5; });
  EXPECT_TRUE(pixels == expected.pixels);
}

}  // namespace
}  // namespace host::clip
