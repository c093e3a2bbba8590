/*
 * Turns sampled screens into GIF frames that hold just the changed rectangle. Once a refresh
 * instant has come, sample has compose draw the screen into picture_ while paintRow widens
 * changed_; if anything changed, that area is copied as the pending frame. A frame's delay is
 * known when its successor or the end comes, so sample writes the frame before and finish writes
 * the last one.
 */
#include "host/clip/clip_recorder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "run/milliseconds.h"

namespace host::clip {

namespace {

constexpr int pictureWidth = platform::Screen::width;
constexpr int pictureHeight = platform::Screen::height;
constexpr platform::Nanoseconds nanosecondsPerHundredth = 10'000'000;
// A display refresh is 1/60 s: 50,000,000 / 3 nanoseconds.
constexpr std::int64_t refreshNumerator = 50'000'000;
constexpr std::int64_t refreshDenominator = 3;

// The smallest area holding both.
Area unite(const Area& a, const Area& b) {
  // A width of 0 means an empty area, whose corner must not stretch the result. Otherwise {10, 5,
  // 4, 1} and {8, 7, 3, 1} give {8, 5, 6, 3}.
  if (a.width == 0) return b;
  if (b.width == 0) return a;
  const int left = std::min(a.left, b.left);
  const int top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

// The first refresh whose instant comes after `elapsed` since the clip's start.
std::int64_t refreshAfter(platform::Nanoseconds elapsed) {
  // Instants are rounded down, so this division can fall short: 16,666,666 ns gives 0, and the
  // loop goes past refresh 1, which lies at exactly that instant, to 2.
  std::int64_t refresh = elapsed * refreshDenominator / refreshNumerator;
  while (refresh * refreshNumerator / refreshDenominator <= elapsed) ++refresh;
  return refresh;
}

}  // namespace

platform::Nanoseconds refreshInstant(platform::Nanoseconds from, std::int64_t refresh) {
  // Multiplying before dividing keeps the rounding from adding up: refresh 3 lies at exactly
  // 50,000,000 ns, not at three times 16,666,666.
  return from + refresh * refreshNumerator / refreshDenominator;
}

ClipRecorder::ClipRecorder(ByteSink sink, const ClipSettings& settings)
    : settings_(settings),
      gif_(std::move(sink), pictureWidth * settings.scale, pictureHeight * settings.scale),
      picture_(static_cast<std::size_t>(pictureWidth) * pictureHeight) {}

void ClipRecorder::paintRow(int y, std::span<const std::uint8_t> row) {
  std::uint8_t* painted = &picture_[static_cast<std::size_t>(y) * pictureWidth];
  int first = 0;
  while (first < pictureWidth && painted[first] == row[first]) ++first;
  if (first == pictureWidth) return;
  // The loop below needs no bound, as the pixel at first is known to differ. Changes at columns 10
  // and 20 give first 10 and last 21, and the pixels between are copied with them.
  int last = pictureWidth;
  while (painted[last - 1] == row[last - 1]) --last;
  std::memcpy(painted + first, row.data() + first, static_cast<std::size_t>(last - first));
  changed_ = unite(changed_, {first, y, last - first, 1});
}

void ClipRecorder::compose(const platform::Screen& screen) {
  // A picture of 400 rows gets top 40, leaving rows 0 to 39 and 440 to 479 to be black.
  const int top = (pictureHeight - screen.pictureHeight()) / 2;
  shown_.update(screen, [&](int row, std::span<const std::uint8_t> indices) {
    paintRow(top + row, indices);
  });
  if (shown_.height() == shownHeight_) return;
  // The mode changed: what lies outside the screen's picture is black.
  shownHeight_ = shown_.height();
  static constexpr std::array<std::uint8_t, pictureWidth> black{};
  for (int y = 0; y < pictureHeight; ++y) {
    if (y < top || y >= top + shownHeight_) paintRow(y, black);
  }
}

void ClipRecorder::sample(const platform::Screen& screen, platform::Nanoseconds now) {
  const platform::Nanoseconds at = refreshInstant(settings_.from, nextRefresh_);
  if (now < at) return;
  // The clip's first frame is taken even when it ends where it begins.
  if (started() && settings_.to && at >= *settings_.to) return;
  compose(screen);
  // The first frame covers the whole picture, even where it equals the zeros picture_ began with.
  if (!started()) changed_ = {0, 0, pictureWidth, pictureHeight};
  if (changed_.width > 0) {
    // picture_ already shows the new screen here, so the earlier frame is written from its own
    // copy in pendingPixels_ and pendingCorner_.
    if (started()) writePending(at);
    pendingAt_ = at;
    pendingArea_ = changed_;
    pendingPixels_.clear();
    for (int y = changed_.top; y < changed_.top + changed_.height; ++y) {
      const auto row = picture_.begin() + static_cast<std::ptrdiff_t>(y) * pictureWidth;
      pendingPixels_.insert(pendingPixels_.end(), row + changed_.left,
                            row + changed_.left + changed_.width);
    }
    pendingCorner_ = picture_[0];
    changed_ = {};
  }
  // Moves on even when nothing changed, and passes over refreshes that a long step skipped: at
  // 40,000,000 ns the next one is 3.
  nextRefresh_ = refreshAfter(now - settings_.from);
}

std::int64_t ClipRecorder::hundredthsAt(platform::Nanoseconds time) const {
  return (time - settings_.from) / nanosecondsPerHundredth;
}

void ClipRecorder::writePending(platform::Nanoseconds until) {
  // Frames at refreshes 0, 1, 2 and 3 stand at hundredths 0, 1, 3 and 5, so the delays are 1, 2
  // and 2.
  std::int64_t delay = hundredthsAt(until) - hundredthsAt(*pendingAt_);
  const int width = pendingArea_.width;
  const int first = static_cast<int>(std::min<std::int64_t>(delay, longestDelay));
  gif_.putFrame(pendingArea_, settings_.scale, first, [&](int y) {
    return std::span<const std::uint8_t>(&pendingPixels_[static_cast<std::size_t>(y) * width],
                                         static_cast<std::size_t>(width));
  });
  // A wait longer than a GIF delay goes on in frames that repaint one pixel
  // as it stands.
  for (delay -= first; delay > 0;) {
    const int part = static_cast<int>(std::min<std::int64_t>(delay, longestDelay));
    gif_.putFrame({0, 0, 1, 1}, settings_.scale, part,
                  [&](int) { return std::span<const std::uint8_t>(&pendingCorner_, 1); });
    delay -= part;
  }
}

void ClipRecorder::finish(platform::Nanoseconds end) {
  if (!started()) {
    throw ClipError("the run ended at " + run::formatMilliseconds(end) +
                    " ms, before the clip's start at " + run::formatMilliseconds(settings_.from) +
                    " ms");
  }
  const platform::Nanoseconds clipEnd = settings_.to ? std::min(end, *settings_.to) : end;
  writePending(clipEnd);
  gif_.finish();
}

}  // namespace host::clip
