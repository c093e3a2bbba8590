#pragma once
// An animated GIF read back with giflib's decoder, for tests: its frames as
// they were written, and the picture a viewer shows at a given moment.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sim_app {

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int delay = 0;                      // hundredths of a second
  std::vector<std::uint8_t> indices;  // width x height colour indices
  int transparent = -1;               // the index that leaves a pixel as it was, -1 for none
};

// A picture as red, green and blue bytes, row after row.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  bool operator==(const RgbPicture&) const = default;
};

class DecodedGif {
 public:
  // Reads the whole file; throws std::runtime_error when giflib cannot.
  explicit DecodedGif(const std::filesystem::path& file);

  int width() const { return width_; }
  int height() const { return height_; }
  // The global colour table, three bytes a colour.
  const std::vector<std::uint8_t>& colours() const { return colours_; }
  bool loops() const { return loops_; }
  const std::vector<GifFrame>& frames() const { return frames_; }
  // The sum of the frames' delays, in hundredths.
  int duration() const;

  // The colour indices of the picture after the first `count` frames.
  std::vector<std::uint8_t> indicesAfter(std::size_t count) const;
  // A hash of every picture the GIF shows and for how long: each frame's
  // area and delay, and the picture within its area once it is drawn. Two
  // GIFs that hash the same show the same pictures for the same times,
  // however their frames are encoded.
  std::string shownHash() const;
  // The picture a viewer shows `hundredths` after the start: every frame
  // that began by then drawn over the ones before it.
  RgbPicture pictureAt(int hundredths) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> colours_;
  bool loops_ = false;
  std::vector<GifFrame> frames_;
};

// Draws `frame` over `picture` (`width` indices a row): its transparent
// pixels leave the picture as it was.
void drawFrame(const GifFrame& frame, std::vector<std::uint8_t>& picture, int width);

// A binary PPM file (P6, 255) as the simulator's --screen writes it.
RgbPicture readPpm(const std::string& bytes);

}  // namespace sim_app
