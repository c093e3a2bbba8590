#pragma once
// How the picture is enlarged into its place in the window. In the sharp
// look (the default) each picture pixel is first repeated by the largest
// whole factor that fits, then the small rest of the way is made by linear
// interpolation: every pixel comes out the same size, and only the edges
// between pixels blend. With whole factors only, the picture is as large
// as whole factors allow, with black around it. A window smaller than the
// picture gets it reduced by linear filtering, so that no row or column
// of pixels is dropped.

#include <span>
#include <vector>

#include "host/desktop/letterbox.h"
#include "host/row_range.h"

namespace host::desktop {

enum class Scaling {
  Sharp,  // whole factor, then the rest interpolated
  Whole,  // whole factors only
};

// Where the picture goes in an output, and the whole factors it is first
// repeated by: the picture enlarged by them (wholeX x 640 by wholeY x its
// rows) is what is interpolated into `box`.
struct PictureLayout {
  Rect box;
  int wholeX = 1;
  int wholeY = 1;
  bool operator==(const PictureLayout&) const = default;
};

// The layout of a picture 640 pixels wide and `pictureHeight` rows high
// (480 in graphics mode, 400 in text mode) in an output of width x height.
// Sharp: the 4:3 letterbox. Whole: the largest whole factor k at which
// 640 x 480 fits, the text mode's rows by the whole factor nearest to the
// same 4:3 shape that fits; an output smaller than 640 x 480 gets the sharp
// layout.
PictureLayout layOut(int width, int height, int pictureHeight, Scaling scaling);

// One row (or column) of the box: it shows picture pixel `first` blended
// with `second` (the next one), which has a share of `weight` / 256.
struct Tap {
  int first = 0;
  int second = 0;
  int weight = 0;
  bool operator==(const Tap&) const = default;
};
constexpr int tapWeights = 256;

// The taps of the `boxLength` rows (or columns) of the box along one axis
// of the picture, `pictureLength` long, first repeated `whole` times: the
// picture enlarged so is sampled by linear interpolation at the centre of
// each box row.
std::vector<Tap> axisTaps(int pictureLength, int whole, int boxLength);

// The box rows, counted from its top, whose taps take any of the picture
// rows `rows`.
RowRange boxRowsShowing(RowRange rows, std::span<const Tap> taps);

}  // namespace host::desktop
