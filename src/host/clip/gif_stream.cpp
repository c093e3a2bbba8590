/*
 * Leaves the header, extensions and image descriptors to giflib and hands it the pixels as
 * ready-made blocks from LzwCodes. The constructor writes all that precedes the first frame,
 * putFrame adds one complete frame per call, and finish closes the encoder, so neither may be
 * called after it. Bytes leave through the sink, whose refusal giflib reports as an error.
 */
#include "host/clip/gif_stream.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/palette.h"

namespace host::clip {

namespace {

// A short count is how giflib learns that a write failed, so a refusing sink gives 0.
int writeToSink(GifFileType* gif, const GifByteType* bytes, int count) {
  const auto& sink = *static_cast<const ByteSink*>(gif->UserData);
  return sink({bytes, static_cast<std::size_t>(count)}) ? count : 0;
}

std::string errorText(const char* what, int error) {
  const char* reason = GifErrorString(error);
  // GifErrorString gives null for a code it does not know, which must not reach the string.
  return std::string("GIF ") + what + ": " + (reason ? reason : "unknown error");
}

// The 16 colours of the palette as a GIF colour table.
std::array<GifColorType, 16> paletteColours() {
  std::array<GifColorType, 16> colours{};
  for (std::size_t index = 0; index < colours.size(); ++index) {
    const std::uint32_t argb = platform::argbOf(static_cast<std::uint8_t>(index));
    colours[index] = {platform::redOf(argb), platform::greenOf(argb), platform::blueOf(argb)};
  }
  return colours;
}

}  // namespace

GifStream::GifStream(ByteSink sink, int width, int height) : sink_(std::move(sink)) {
  int error = 0;
  // giflib keeps the address of sink_, so the object must stay in place; sink_ is declared before
  // gif_ and so outlives the closing write.
  gif_.reset(EGifOpen(&sink_, writeToSink, &error));
  if (!gif_) throw GifError(errorText("open", error));
  // GIF89, which the loop and frame timing extensions need.
  EGifSetGifVersion(gif_.get(), true);
  std::array<GifColorType, 16> colours = paletteColours();
  ColorMapObject* table = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  if (!table) throw GifError("GIF colour table: out of memory");
  const int written = EGifPutScreenDesc(gif_.get(), width, height, 4, 0, table);
  GifFreeMapObject(table);  // the encoder keeps its own copy
  // Checked only after the table is freed, so that a throw does not leak it.
  check(written, "header");
  // Played in a loop, as a shared clip is: the NETSCAPE2.0 extension with a
  // loop count of 0, for ever.
  static const char application[] = "NETSCAPE2.0";
  // The sub-block's id 1, then the count in two bytes.
  static const std::uint8_t loopForever[] = {1, 0, 0};
  check(EGifPutExtensionLeader(gif_.get(), APPLICATION_EXT_FUNC_CODE), "loop");
  check(EGifPutExtensionBlock(gif_.get(), 11, application), "loop");
  check(EGifPutExtensionBlock(gif_.get(), 3, loopForever), "loop");
  check(EGifPutExtensionTrailer(gif_.get()), "loop");
}

GifStream::~GifStream() = default;

// Runs from the destructor, where nothing may be thrown, so the result is dropped.
void GifStream::Close::operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }

void GifStream::check(int result, const char* what) {
  if (result != GIF_ERROR) return;
  throw GifError(errorText(what, gif_->Error));
}

void GifStream::putFrame(const Area& area, int scale, const FrameLook& look, const RowOf& rowOf) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // the next frame draws over this one
  control.UserInputFlag = false;
  control.DelayTime = look.delay;
  control.TransparentColor = look.transparent ? *look.transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
  check(EGifPutExtension(gif_.get(), GRAPHICS_EXT_FUNC_CODE, length, extension), "frame timing");
  const int width = area.width * scale;
  check(EGifPutImageDesc(gif_.get(), area.left * scale, area.top * scale, width,
                         area.height * scale, false, nullptr),
        "frame");
  codes_.begin();
  for (int y = 0; y < area.height; ++y) {
    const std::span<const std::uint8_t> row = rowOf(y);
    if (scale == 1) {
      codes_.add(row.first(static_cast<std::size_t>(width)));
      continue;
    }
    line_.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < area.width; ++x) {
      // At scale 3 the row 5, 7 becomes 5, 5, 5, 7, 7, 7, and is then added three times.
      std::fill_n(line_.begin() + static_cast<std::ptrdiff_t>(x) * scale, scale, row[x]);
    }
    for (int copy = 0; copy < scale; ++copy) codes_.add(line_);
  }
  codes_.end();
  putCodes();
}

void GifStream::putCodes() {
  const std::vector<std::uint8_t>& bytes = codes_.bytes();
  constexpr std::size_t largestBlock = 255;
  std::array<GifByteType, largestBlock + 1> block{};
  for (std::size_t start = 0; start < bytes.size(); start += largestBlock) {
    const std::size_t size = std::min(largestBlock, bytes.size() - start);
    // Each block starts with its length: 600 bytes go out as 255, 255 and 90.
    block[0] = static_cast<GifByteType>(size);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), size, block.begin() + 1);
    check(start == 0 ? EGifPutCode(gif_.get(), 0, block.data())
                     : EGifPutCodeNext(gif_.get(), block.data()),
          "pixels");
  }
  // Null writes the empty block that ends the image data.
  check(EGifPutCodeNext(gif_.get(), nullptr), "pixels");
}

void GifStream::finish() {
  int error = 0;
  // Released first because EGifCloseFile frees the encoder, which the destructor must not close
  // again; check would read gif_, now null, hence the local error.
  GifFileType* gif = gif_.release();
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw GifError(errorText("end", error));
}

}  // namespace host::clip
