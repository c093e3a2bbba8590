#include "host/clip/clip_recorder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "run/milliseconds.h"

namespace host::clip {

namespace {

constexpr int pictureWidth = platform::Screen::width;
constexpr int pictureHeight = platform::Screen::height;
constexpr int colourCount = 16;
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

// How many of the first `count` pixels of `a` and `b` are the same in whole
// words of eight, before a word that differs.
int sameWords(const std::uint8_t* a, const std::uint8_t* b, int count) {
  int same = 0;
  while (count - same >= 8 && std::memcmp(a + same, b + same, 8) == 0) same += 8;
  return same;
}

// The same, counting only words whose pixels are all `colour`.
int sameWordsOf(std::uint8_t colour, const std::uint8_t* a, const std::uint8_t* b, int count) {
  const std::uint64_t eight = 0x0101010101010101ULL * colour;
  int same = 0;
  while (count - same >= 8) {
    std::uint64_t wordA = 0;
    std::uint64_t wordB = 0;
    std::memcpy(&wordA, a + same, sizeof wordA);
    std::memcpy(&wordB, b + same, sizeof wordB);
    if (wordA != eight || wordB != eight) break;
    same += 8;
  }
  return same;
}

// How many of the first `count` pixels of `a` and `b` are the same before
// one differs.
int sameFor(const std::uint8_t* a, const std::uint8_t* b, int count) {
  int same = sameWords(a, b, count);
  while (same < count && a[same] == b[same]) ++same;
  return same;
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
      picture_(static_cast<std::size_t>(pictureWidth) * pictureHeight),
      framed_(picture_.size()) {}

void ClipRecorder::paintRow(int y, std::span<const std::uint8_t> row) {
  std::uint8_t* painted = &picture_[static_cast<std::size_t>(y) * pictureWidth];
  const int first = sameFor(painted, row.data(), pictureWidth);
  if (first == pictureWidth) return;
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
  const bool first = !started();
  if (first) changed_ = {0, 0, pictureWidth, pictureHeight};
  if (changed_.width > 0) {
    if (started()) writePending(at);
    pendingAt_ = at;
    takeChanged(first);
    pendingCorner_ = picture_[0];
    changed_ = {};
  }
  nextRefresh_ = refreshAfter(now - settings_.from);
}

void ClipRecorder::takeChanged(bool whole) {
  pendingArea_ = changed_;
  pendingPixels_.resize(static_cast<std::size_t>(changed_.width) * changed_.height);
  // The first frame draws everything: nothing stands behind it.
  std::optional<std::uint8_t> transparent;
  if (!whole) transparent = transparent_;
  if (!takePixels(transparent)) {
    // A changed pixel has that index: another that none has, if any.
    const std::uint32_t colours = changedColours();
    transparent.reset();
    for (int index = colourCount - 1; index >= 0; --index) {
      if ((colours & (1U << index)) == 0) {
        transparent = static_cast<std::uint8_t>(index);
        break;
      }
    }
    takePixels(transparent);
  }
  if (transparent) transparent_ = *transparent;
  pendingTransparent_ = transparent;
  for (int y = changed_.top; y < changed_.top + changed_.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * pictureWidth + changed_.left;
    std::memcpy(&framed_[start], &picture_[start], static_cast<std::size_t>(changed_.width));
  }
}

bool ClipRecorder::takePixels(std::optional<std::uint8_t> transparent) {
  std::uint8_t* out = pendingPixels_.data();
  if (!transparent) {
    for (int y = changed_.top; y < changed_.top + changed_.height; ++y, out += changed_.width) {
      const std::size_t start = static_cast<std::size_t>(y) * pictureWidth + changed_.left;
      std::memcpy(out, &picture_[start], static_cast<std::size_t>(changed_.width));
    }
    return true;
  }
  // An unchanged pixel goes on the run before it when it has that run's
  // colour, and is transparent otherwise: the longer the runs, the fewer
  // the codes.
  const std::uint8_t clear = *transparent;
  std::uint8_t before = clear;
  const Area area = changed_;
  for (int y = area.top; y < area.top + area.height; ++y, out += area.width) {
    const std::size_t start = static_cast<std::size_t>(y) * pictureWidth + area.left;
    const std::uint8_t* now = &picture_[start];
    const std::uint8_t* shown = &framed_[start];
    int x = 0;
    while (x < area.width) {
      // Unchanged pixels that go on the run, eight at a time.
      const int count = area.width - x;
      const int same = x + (before == clear ? sameWords(now + x, shown + x, count)
                                            : sameWordsOf(before, now + x, shown + x, count));
      if (same > x) {
        std::memset(out + x, before, static_cast<std::size_t>(same - x));
        x = same;
        continue;
      }
      const std::uint8_t pixel = now[x];
      if (pixel != shown[x]) {
        if (pixel == clear) return false;
        out[x] = pixel;
      } else {
        out[x] = pixel == before ? before : clear;
      }
      before = out[x++];
    }
  }
  return true;
}

std::uint32_t ClipRecorder::changedColours() const {
  std::uint32_t colours = 0;
  for (int y = changed_.top; y < changed_.top + changed_.height; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * pictureWidth + changed_.left;
    for (int x = 0; x < changed_.width; ++x) {
      const std::uint8_t now = picture_[start + x];
      if (now != framed_[start + x]) colours |= 1U << (now & (colourCount - 1));
    }
  }
  return colours;
}

std::int64_t ClipRecorder::hundredthsAt(platform::Nanoseconds time) const {
  return (time - settings_.from) / nanosecondsPerHundredth;
}

void ClipRecorder::writePending(platform::Nanoseconds until) {
  std::int64_t delay = hundredthsAt(until) - hundredthsAt(*pendingAt_);
  const int width = pendingArea_.width;
  const int first = static_cast<int>(std::min<std::int64_t>(delay, longestDelay));
  gif_.putFrame(pendingArea_, settings_.scale, {first, pendingTransparent_}, [&](int y) {
    return std::span<const std::uint8_t>(&pendingPixels_[static_cast<std::size_t>(y) * width],
                                         static_cast<std::size_t>(width));
  });
  // A wait longer than a GIF delay goes on in frames that repaint one pixel
  // as it stands.
  for (delay -= first; delay > 0;) {
    const int part = static_cast<int>(std::min<std::int64_t>(delay, longestDelay));
    gif_.putFrame({0, 0, 1, 1}, settings_.scale, {part, std::nullopt},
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
  if (clipEnd == settings_.from) {
    throw ClipError("the run ended at " + run::formatMilliseconds(end) +
                    " ms, where the clip starts: a clip of no length shows nothing");
  }
  writePending(clipEnd);
  gif_.finish();
}

}  // namespace host::clip
