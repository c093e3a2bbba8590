#pragma once
// An animated GIF written as it goes through giflib's encoder: the 16-colour
// palette as its global colour table, then one frame at a time, each a
// rectangle of colour indices drawn over what the frames before left. giflib
// writes the file's blocks; the frames' pixels are compressed here
// (host/clip/lzw_codes.h), several times faster than giflib's own hashing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>

#include "host/clip/lzw_codes.h"

struct GifFileType;

namespace host::clip {

// The encoder failed; what() says why.
class GifError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A rectangle of picture pixels.
struct Area {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Area&) const = default;
};

// How a frame is shown: for how long, and which colour index, if any, stands
// for "as the frames before left it".
struct FrameLook {
  int delay = 0;  // hundredths of a second, 0-65535
  std::optional<std::uint8_t> transparent;
};

// Where the GIF's bytes go: takes them all, or says false when it cannot.
using ByteSink = std::function<bool(std::span<const std::uint8_t> bytes)>;

class GifStream {
 public:
  // The row `y` of a frame's area (from 0), `width` colour indices.
  using RowOf = std::function<std::span<const std::uint8_t>(int y)>;

  // Writes the header to `sink`: a picture of width x height pixels in the
  // palette's colours, played in a loop. Throws GifError.
  GifStream(ByteSink sink, int width, int height);
  ~GifStream();
  GifStream(const GifStream&) = delete;
  GifStream& operator=(const GifStream&) = delete;

  // Writes a frame: the area's pixels, each `scale` x `scale` pixels of the
  // picture (the area given unscaled), shown as `look` says. Throws
  // GifError.
  void putFrame(const Area& area, int scale, const FrameLook& look, const RowOf& rowOf);

  // Writes the end of the file. Throws GifError.
  void finish();

 private:
  // Closes an encoder that was not finished, freeing it.
  struct Close {
    void operator()(GifFileType* gif) const;
  };

  void check(int result, const char* what);
  // Writes the frame's codes in blocks of at most 255 bytes.
  void putCodes();

  ByteSink sink_;
  std::unique_ptr<GifFileType, Close> gif_;
  LzwCodes codes_;
  std::vector<std::uint8_t> line_;  // a row of a frame drawn larger
};

// The longest a GIF frame can be shown, in hundredths of a second.
inline constexpr int longestDelay = 65535;

}  // namespace host::clip
