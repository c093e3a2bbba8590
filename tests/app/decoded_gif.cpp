/*
 * Decodes a whole GIF into frames of colour indices and replays them in memory. The constructor
 * fills the size, colour table, loop flag and frame list, and the other methods only read them. A
 * shown picture starts as index 0 everywhere, and drawFrame lays one frame after another over it.
 * indicesAfter does this for a number of frames, pictureAt turns a time into such a number and the
 * indices into RGB, and shownHash hashes after each frame. readPpm stands apart but yields the
 * same RgbPicture, so a decoded frame and a screen file can be compared with ==.
 */
#include "app/decoded_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "run/fnv1a.h"

namespace sim_app {

namespace {

// Deleter for the constructor's unique_ptr, so the decoder is closed on every throw as well as at
// the normal end.
struct CloseGif {
  void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};

std::string errorText(const std::filesystem::path& file, int error) {
  // giflib returns null for a code it does not know, and a string cannot be built from null.
  const char* reason = GifErrorString(error);
  return "cannot decode " + file.string() + ": " + (reason ? reason : "unknown error");
}

// Whether the image's extensions hold the NETSCAPE2.0 loop block.
bool hasLoop(const SavedImage& image) {
  for (int i = 0; i < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = image.ExtensionBlocks[i];
    // The length is tested first, so memcmp never reads past the end of a shorter block.
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

DecodedGif::DecodedGif(const std::filesystem::path& file) {
  int error = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpenFileName(file.c_str(), &error));
  if (!gif) throw std::runtime_error(errorText(file, error));
  if (DGifSlurp(gif.get()) == GIF_ERROR) throw std::runtime_error(errorText(file, gif->Error));
  width_ = gif->SWidth;
  height_ = gif->SHeight;
  if (gif->SColorMap) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType colour = gif->SColorMap->Colors[i];
      colours_.insert(colours_.end(), {colour.Red, colour.Green, colour.Blue});
    }
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // Refusing local tables keeps one meaning for an index: every frame's indices refer to
    // colours_.
    if (image.ImageDesc.ColorMap) throw std::runtime_error("a frame has a colour table of its own");
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_ERROR) {
      throw std::runtime_error("a frame has no timing");
    }
    loops_ = loops_ || hasLoop(image);
    const GifImageDesc& desc = image.ImageDesc;
    GifFrame frame{desc.Left,
                   desc.Top,
                   desc.Width,
                   desc.Height,
                   control.DelayTime,
                   {},
                   control.TransparentColor};
    // The raster belongs to the decoder, which closes when the constructor ends, so the frame
    // keeps its own copy.
    frame.indices.assign(image.RasterBits,
                         image.RasterBits + static_cast<std::size_t>(desc.Width) * desc.Height);
    frames_.push_back(std::move(frame));
  }
}

int DecodedGif::duration() const {
  int sum = 0;
  for (const GifFrame& frame : frames_) sum += frame.delay;
  return sum;
}

std::vector<std::uint8_t> DecodedGif::indicesAfter(std::size_t count) const {
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width_) * height_);
  for (std::size_t i = 0; i < count && i < frames_.size(); ++i) {
    drawFrame(frames_[i], picture, width_);
  }
  return picture;
}

// Nothing is clipped, so the frame must lie within the picture. With a width of 640, a frame at
// left 10, top 2 starts at 2 * 640 + 10 = 1290.
void drawFrame(const GifFrame& frame, std::vector<std::uint8_t>& picture, int width) {
  for (int y = 0; y < frame.height; ++y) {
    std::uint8_t* row = &picture[static_cast<std::size_t>(frame.top + y) * width + frame.left];
    const std::uint8_t* drawn = &frame.indices[static_cast<std::size_t>(y) * frame.width];
    for (int x = 0; x < frame.width; ++x) {
      // The byte is compared as an int from 0 to 255, so a transparent index of -1 matches no
      // pixel.
      if (drawn[x] != frame.transparent) row[x] = drawn[x];
    }
  }
}

std::string DecodedGif::shownHash() const {
  run::Fnv1a hash;
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(width_) * height_);
  for (const GifFrame& frame : frames_) {
    drawFrame(frame, picture, width_);
    hash.add(std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
             std::to_string(frame.width) + " " + std::to_string(frame.height) + " " +
             std::to_string(frame.delay) + "\n");
    // Hashes the composed picture, not frame.indices: a pixel left transparent and one redrawn in
    // its old colour give the same hash.
    for (int y = 0; y < frame.height; ++y) {
      const std::size_t start = static_cast<std::size_t>(frame.top + y) * width_ + frame.left;
      hash.add(std::string_view(reinterpret_cast<const char*>(&picture[start]),
                                static_cast<std::size_t>(frame.width)));
    }
  }
  return hash.hex();
}

RgbPicture DecodedGif::pictureAt(int hundredths) const {
  std::size_t shown = 0;
  // Counts the frames begun by then. With delays 10 and 20, time 9 gives one frame and time 10
  // gives two; past the end the last frame stays.
  for (int start = 0; shown < frames_.size() && start <= hundredths; ++shown) {
    start += frames_[shown].delay;
  }
  const std::vector<std::uint8_t> indices = indicesAfter(shown);
  RgbPicture picture{width_, height_, std::vector<std::uint8_t>(indices.size() * 3)};
  std::uint8_t* out = picture.rgb.data();
  for (const std::uint8_t index : indices) {
    if (index * 3u >= colours_.size()) throw std::runtime_error("a colour index past the table");
    out = std::copy_n(&colours_[index * 3u], 3, out);
  }
  return picture;
}

RgbPicture readPpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int maximum = 0;
  RgbPicture picture;
  in >> magic >> picture.width >> picture.height >> maximum;
  // Takes exactly the one whitespace byte after the maximum; skipping more could swallow pixel
  // bytes that look like spaces.
  in.get();
  if (magic != "P6" || maximum != 255) throw std::runtime_error("not a P6 picture");
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  if (!in) throw std::runtime_error("the picture is cut short");
  return picture;
}

}  // namespace sim_app
