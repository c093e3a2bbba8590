#pragma once
// A run's screen as an animated GIF, taken as the run goes: a frame at most
// once per display refresh (1/60 s of virtual time) and only when the screen
// changed, each holding only the rectangle that changed, and in it only the
// pixels that changed: the rest are transparent, showing the frame before
// (a game's wipe, two lines far apart, is then mostly one colour index). Text mode, 400 rows
// drawn with the font, stands in the middle of the 480 rows with black above
// and below. Only the last picture is kept, so memory does not grow with the
// length of the run.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/clip/gif_stream.h"
#include "host/shown_screen.h"
#include "platform/screen.h"
#include "platform/virtual_clock.h"

namespace host::clip {

// The run ended before the clip began, or where it began.
class ClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ClipSettings {
  platform::Nanoseconds from = 0;           // the clip's first instant
  std::optional<platform::Nanoseconds> to;  // its end; the run's end when absent
  int scale = 1;                            // each pixel scale x scale, 1-4
};

inline constexpr int smallestScale = 1;
inline constexpr int largestScale = 4;

// The instant of refresh `refresh` counted from the clip's first instant:
// refresh * 1/60 s, rounded down to the nanosecond.
platform::Nanoseconds refreshInstant(platform::Nanoseconds from, std::int64_t refresh);

class ClipRecorder {
 public:
  // Writes the GIF's header to `sink` at once.
  ClipRecorder(ByteSink sink, const ClipSettings& settings);

  // Called with the screen as it stands at virtual time `now` (after every
  // step of the run, and once before the first): takes a frame when a
  // refresh instant of the clip has come since the last one taken.
  void sample(const platform::Screen& screen, platform::Nanoseconds now);

  // Whether a frame has been taken: not while the run has not reached the
  // clip's first instant.
  bool started() const { return pendingAt_.has_value(); }

  // Ends the GIF at the run's end, `end`: the last frame is shown until the
  // clip's end. Throws ClipError, naming both times, when the run ended
  // before the clip's first instant or at it (a clip of no length).
  void finish(platform::Nanoseconds end);

 private:
  // Draws the screen into the picture and widens changed_ over what changed.
  void compose(const platform::Screen& screen);
  void paintRow(int y, std::span<const std::uint8_t> row);
  // Takes the changed area as the pending frame's pixels, what did not
  // change since the last frame as a transparent index where one is free
  // (all of it as it stands when `whole`).
  void takeChanged(bool whole);
  // The same with that transparent index, or none; false, the pixels
  // half taken, when a changed pixel has the index.
  bool takePixels(std::optional<std::uint8_t> transparent);
  // The colours of the pixels changed since the last frame, a bit each.
  std::uint32_t changedColours() const;
  // Writes the frame waiting for its delay, shown until `until`.
  void writePending(platform::Nanoseconds until);
  // Hundredths of a second from the clip's start to `time`, rounded down:
  // delays are differences of these, so their rounding never adds up.
  std::int64_t hundredthsAt(platform::Nanoseconds time) const;

  ClipSettings settings_;
  GifStream gif_;
  ShownScreen shown_;
  int shownHeight_ = 0;
  std::vector<std::uint8_t> picture_;  // the GIF's picture as it stands, colour indices
  std::vector<std::uint8_t> framed_;   // the same as the frames written so far show it
  Area changed_;                       // what changed since the last frame
  std::int64_t nextRefresh_ = 0;       // the first refresh instant not taken yet
  // The frame taken last, written once the next one (or the end) gives its delay.
  std::optional<platform::Nanoseconds> pendingAt_;
  Area pendingArea_;
  std::vector<std::uint8_t> pendingPixels_;
  std::optional<std::uint8_t> pendingTransparent_;
  // The transparent index tried first: the last one that was free.
  std::uint8_t transparent_ = 15;
  std::uint8_t pendingCorner_ = 0;  // its picture's top left pixel, for long waits
};

}  // namespace host::clip
