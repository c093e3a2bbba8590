/*
 * Works out where the picture sits in an output and which picture pixels each box row or column
 * blends. `layOut` picks the box and the whole factors, `axisTaps` turns one axis of that into
 * taps, and `boxRowsShowing` uses the taps to carry changed picture rows over to box rows.
 */
#include "host/desktop/scaling.h"

#include <algorithm>

#include "platform/screen.h"

namespace host::desktop {
namespace {

constexpr int pictureWidth = platform::Screen::width;
constexpr int graphicsHeight = platform::Screen::height;

}  // namespace

PictureLayout layOut(int width, int height, int pictureHeight, Scaling scaling) {
  if (width <= 0 || height <= 0 || pictureHeight <= 0) return {};
  const int k = std::min(width / pictureWidth, height / graphicsHeight);
  if (scaling == Scaling::Sharp || k < 1) {
    const Rect box = letterbox(width, height);
    // A box smaller than the picture would give factor 0; 1 leaves the whole reduction to
    // interpolation.
    return {box, std::max(1, box.w / pictureWidth), std::max(1, box.h / pictureHeight)};
  }
  // The rows' factor nearest to k x 480 / pictureHeight, halves up.
  const int nearest = (2 * k * graphicsHeight + pictureHeight) / (2 * pictureHeight);
  // The cap keeps the rows inside the output: at 1920 x 1440 with 400 rows, k is 3 and the nearest
  // factor 4, but only 3 fit.
  const int ky = std::max(1, std::min(nearest, height / pictureHeight));
  const int w = k * pictureWidth;
  const int h = ky * pictureHeight;
  return {{(width - w) / 2, (height - h) / 2, w, h}, k, ky};
}

std::vector<Tap> axisTaps(int pictureLength, int whole, int boxLength) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, boxLength)));
  if (pictureLength <= 0 || whole <= 0 || boxLength <= 0) return taps;
  const long long enlarged = static_cast<long long>(pictureLength) * whole;
  // Box row x samples the enlarged picture at (x + 1/2) * enlarged /
  // boxLength - 1/2, here as a fraction over 2 * boxLength.
  const long long over = 2LL * boxLength;
  for (int x = 0; x < boxLength; ++x) {
    const long long at = (2LL * x + 1) * enlarged - boxLength;
    // Division truncates toward zero, so negative positions are rounded down by hand: enlarging
    // 640 to 960, x = 0 gives -320 / 1920, hence left = -1.
    long long left = at >= 0 ? at / over : -((-at + over - 1) / over);
    long long weight = ((at - left * over) * tapWeights + boxLength) / over;
    // Rounding can lift the share to a full 256, which is the next pixel alone.
    if (weight == tapWeights) {
      ++left;
      weight = 0;
    }
    // Beyond the centres of the outermost pixels the edge pixel is alone.
    if (left < 0 || left >= enlarged - 1) {
      left = std::clamp(left, 0LL, enlarged - 1);
      weight = 0;
    }
    Tap& tap = taps[static_cast<std::size_t>(x)];
    tap.first = static_cast<int>(left / whole);
    // Neighbours in the enlarged picture are often copies of one picture pixel; those need no
    // blend.
    tap.second = static_cast<int>(std::min(left + 1, enlarged - 1) / whole);
    tap.weight = tap.first == tap.second ? 0 : static_cast<int>(weight);
    if (tap.weight == 0) tap.second = tap.first;
  }
  return taps;
}

RowRange boxRowsShowing(RowRange rows, std::span<const Tap> taps) {
  if (rows.empty()) return {};
  const auto takes = [&rows](int row) { return row >= rows.first && row < rows.last; };
  int first = -1;
  int last = -1;
  for (int y = 0; y < static_cast<int>(taps.size()); ++y) {
    const Tap& tap = taps[static_cast<std::size_t>(y)];
    // A second pixel without weight adds nothing, so its change does not touch this row.
    if (takes(tap.first) || (tap.weight != 0 && takes(tap.second))) {
      if (first < 0) first = y;
      last = y + 1;
    }
  }
  return first < 0 ? RowRange{} : RowRange{first, last};
}

}  // namespace host::desktop
