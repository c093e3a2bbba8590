#!/usr/bin/env python3
"""Checks screenshots of the game's window against the emulated screen.

  e2e_screen.py text SHOT EXPECTED [FIRST LAST]
      the window shows the text-mode picture EXPECTED (kiemura-sim's .ppm,
      640 x 400) scaled to its 640 x 480 (or any 4:3 size) in the sharp
      look, pixel for pixel: each picture pixel repeated by the largest
      whole factor, the rest interpolated, so that every pixel has the same
      size and only its edges blend; only the text rows FIRST to LAST (from
      1) when given
  e2e_screen.py whole SHOT EXPECTED
      the window shows the text-mode picture EXPECTED by whole factors only
      (kiemura --integer-scale), with black around it
  e2e_screen.py differs SHOT OTHER FIRST LAST
      the text rows FIRST to LAST of two text-mode screenshots differ
  e2e_screen.py arena SHOT
      the window shows the playing screen: the status strip, the dividing
      line, the grey surround, the framed black field with a worm in it
  e2e_screen.py moved SHOT OTHER
      the worm's trail is not where it was
  e2e_screen.py pointer shown|hidden
      the mouse pointer, where it stands on $DISPLAY, shows or does not
      (a hidden pointer is a cursor with no opaque pixel), as the X server's
      XFIXES extension tells

Exit status 0 when the check holds, 1 with the reason when it does not.
"""

import ctypes
import ctypes.util
import sys

WIDTH, HEIGHT = 640, 480
BLACK, DARK_GREY, LIGHT_GREY = (0, 0, 0), (0x55, 0x55, 0x55), (0xAA, 0xAA, 0xAA)
TRAIL = {(0x00, 0xAA, 0x00), (0x55, 0xFF, 0x55)}  # the default worm colours 2 and 10


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6" or maxval != 255:
        raise SystemExit(f"{path}: not an 8-bit P6 picture")
    pixels = data[pos + 1:pos + 1 + width * height * 3]
    return width, height, pixels


def pixel(picture, x, y):
    width, _, pixels = picture
    i = (y * width + x) * 3
    return tuple(pixels[i:i + 3])


def window(path, any_size=False):
    """A screenshot of the window: 640 x 480, or with any_size any 4:3 size
    (the picture filling it)."""
    picture = read_ppm(path)
    width, height = picture[:2]
    if (width, height) != (WIDTH, HEIGHT) and not (any_size and width * 3 == height * 4):
        raise SystemExit(f"{path}: the window is {width} x {height}, not {WIDTH} x {HEIGHT}")
    return picture


def fail(reason):
    print(reason)
    sys.exit(1)


def taps(picture_length, window_length):
    """How window rows (or columns) show the picture's, in the sharp look:
    each picture pixel repeated by the largest whole factor that fits, the
    rest of the way interpolated linearly, sampled at the centre of each
    window row. A row's tap is (first, second, part): picture row first
    blended with second, which has the share part."""
    whole = max(1, window_length // picture_length)
    enlarged = picture_length * whole
    result = []
    for y in range(window_length):
        at = (2 * y + 1) * enlarged - window_length  # over 2 * window_length
        left, rest = divmod(at, 2 * window_length)
        part = rest / (2 * window_length)
        if left < 0 or left >= enlarged - 1:
            left, part = min(max(left, 0), enlarged - 1), 0.0
        first, second = left // whole, min(left + 1, enlarged - 1) // whole
        result.append((first, second, part if first != second else 0.0))
    return result


def text_rows(first, last, row_taps):
    """The window rows that show only the text rows first..last of the
    picture."""
    return [y for y, (top, bottom, _) in enumerate(row_taps)
            if first <= top // 16 + 1 <= last and first <= bottom // 16 + 1 <= last]


# The most a window pixel's colour may be off the model's on each of red,
# green and blue: the blends are rounded to 1/256.
TOLERANCE = 3


def check_text(shot_path, expected_path, first=1, last=25):
    shot, expected = window(shot_path, any_size=True), read_ppm(expected_path)
    width, height = shot[:2]
    if expected[:2] != (WIDTH, 400):
        fail(f"{expected_path}: not a text-mode picture")
    columns, rows = taps(WIDTH, width), taps(400, height)

    def model(x, y):
        left, right, across = columns[x]
        top, bottom, down = rows[y]
        def row(r):
            a, b = pixel(expected, left, r), pixel(expected, right, r)
            return [p + (q - p) * across for p, q in zip(a, b)]
        upper, lower = row(top), row(bottom)
        return tuple(round(p + (q - p) * down) for p, q in zip(upper, lower))

    wrong = []
    for y in text_rows(first, last, rows):
        for x in range(width):
            want = model(x, y)
            if any(abs(p - q) > TOLERANCE for p, q in zip(pixel(shot, x, y), want)):
                wrong.append((x, y, want))
    if wrong:
        x, y, want = wrong[0]
        fail(f"{len(wrong)} pixels differ from the emulated screen, the first at ({x}, {y}) in the window: "
             f"{pixel(shot, x, y)} instead of {want}")


def check_whole(shot_path, expected_path):
    """The text-mode picture EXPECTED by whole factors only: each picture
    pixel exactly k x ky window pixels, k the largest at which 640 x 480
    fits, ky the whole factor nearest to 4:3 that fits; black around."""
    shot, expected = read_ppm(shot_path), read_ppm(expected_path)
    width, height = shot[:2]
    k = min(width // WIDTH, height // HEIGHT)
    ky = max(1, min((2 * k * HEIGHT + 400) // 800, height // 400))
    left, top = (width - k * WIDTH) // 2, (height - ky * 400) // 2
    wrong = []
    for y in range(height):
        for x in range(width):
            inside = left <= x < left + k * WIDTH and top <= y < top + ky * 400
            want = pixel(expected, (x - left) // k, (y - top) // ky) if inside else BLACK
            if pixel(shot, x, y) != want:
                wrong.append((x, y, want))
    if wrong:
        x, y, want = wrong[0]
        fail(f"{len(wrong)} pixels differ from the picture at {k} x {ky}, the first at ({x}, {y}): "
             f"{pixel(shot, x, y)} instead of {want}")


def check_differs(shot_path, other_path, first, last):
    shot, other = window(shot_path), window(other_path)
    if all(pixel(shot, x, y) == pixel(other, x, y) for y in text_rows(first, last, taps(400, HEIGHT)) for x in range(WIDTH)):
        fail(f"text rows {first}-{last} did not change")


def trail_pixels(picture):
    return {(x, y) for y in range(99, 382) for x in range(99, 542) if pixel(picture, x, y) in TRAIL}


def check_arena(shot_path):
    shot = window(shot_path)
    expected = [((320, 32), DARK_GREY, "the dividing line"), ((5, 40), LIGHT_GREY, "the surround, top left"),
                ((634, 474), LIGHT_GREY, "the surround, bottom right"), ((98, 98), DARK_GREY, "the frame, top left"),
                ((542, 382), DARK_GREY, "the frame, bottom right"), ((320, 381), BLACK, "the field's last row"),
                ((99, 240), BLACK, "the field's first column")]
    for (x, y), colour, what in expected:
        if pixel(shot, x, y) != colour:
            fail(f"{what} at ({x}, {y}) is {pixel(shot, x, y)}, not {colour}")
    if not trail_pixels(shot):
        fail("no worm in the field")


def check_moved(shot_path, other_path):
    if trail_pixels(window(shot_path)) == trail_pixels(window(other_path)):
        fail("the worm did not move")


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]


def check_pointer(expected):
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFree.argtypes = [ctypes.c_void_p]
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the display")
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        fail("the X server tells no cursor image")
    cursor = image.contents
    opaque = any(cursor.pixels[i] >> 24 for i in range(cursor.width * cursor.height))
    size = (cursor.width, cursor.height)
    x11.XFree(image)
    x11.XCloseDisplay(display)
    if opaque != (expected == "shown"):
        fail(f"the pointer ({size[0]} x {size[1]}) is {'shown' if opaque else 'hidden'}, not {expected}")


def main(args):
    checks = {
        "text": lambda a: check_text(a[0], a[1], *map(int, a[2:4])),
        "whole": lambda a: check_whole(a[0], a[1]),
        "differs": lambda a: check_differs(a[0], a[1], int(a[2]), int(a[3])),
        "arena": lambda a: check_arena(a[0]),
        "moved": lambda a: check_moved(a[0], a[1]),
        "pointer": lambda a: check_pointer(a[0]),
    }
    if not args or args[0] not in checks:
        raise SystemExit(__doc__)
    checks[args[0]](args[1:])


if __name__ == "__main__":
    main(sys.argv[1:])
