#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the play fuzzer into fuzz/corpus/play.

An input is three bytes of seed, one byte that picks the clock at start (0:
noon, 5: 23:59:30, 6: 23:59:59.99, 7: midnight), then commands, each a byte
that picks the command and the bytes of its key, row and lengths (see
tests/robustness/support/commands.cpp)."""

import pathlib

CHASE, TAP, WAIT, START, SET_ROW, PRESS, RELEASE, WAIT_FOR_SETTINGS, ESC = (
    0, 7, 13, 16, 20, 26, 28, 30, 31)
# Key bytes.
LEFT, RIGHT, UP, DOWN, KP4, KP6, KP8, KP2, A, D, ENTER, SPACE = range(12)
# Settings rows.
COLOUR1, COLOUR2, GROWTH, DELAY, LENGTH, SYSTEM, TURNING, PLAYERS = range(8)


def header(seed, clock=0):
    return [seed & 255, seed >> 8 & 255, seed >> 16 & 255, clock]


def chase(ticks):  # (ticks + 1) * 8 ticks of steering by sight
    return [CHASE, ticks]


def set_row(row, increase, held):  # held: to the bound; else one step
    return [SET_ROW, row, (127 if held else 0) << 1 | (1 if increase else 0)]


def game(steering=255):
    return [START] + chase(steering) + [ESC, WAIT_FOR_SETTINGS]


INPUTS = {
    # Every setting at its bound: delay 0, turning 4, the fine system, two
    # players, growth 200 and length 150, then games.
    "extremes": header(4242)
    + set_row(DELAY, False, True) + set_row(TURNING, False, True)
    + set_row(SYSTEM, True, False) + set_row(PLAYERS, True, False)
    + set_row(GROWTH, True, True) + set_row(LENGTH, True, True) + game()
    + set_row(GROWTH, True, True) + set_row(LENGTH, True, True) + game(),
    # A long worm: growth 200 and length 150 in the fine system, one player,
    # steered long enough to reach the longest length and eat there again.
    "long_worms": header(71)
    + set_row(SYSTEM, True, False)
    + set_row(GROWTH, True, True) + set_row(LENGTH, True, True)
    + [START] + chase(255) + chase(255) + chase(255) + [ESC, WAIT_FOR_SETTINGS],
    # Two players at the default settings, steering and tapping keys.
    "two_players": header(99)
    + set_row(PLAYERS, True, False) + game(120)
    + [START] + chase(60) + [TAP, A, 20, TAP, D, 20, TAP, UP, 40] + chase(60)
    + [WAIT_FOR_SETTINGS],
    # A game started just before midnight.
    "midnight": header(5, 5) + game(),
    # One player: the boost held, keys tapped, pressed and released.
    "keys": header(12345)
    + [START, PRESS, KP4, WAIT, 50, RELEASE, KP4, TAP, UP, 200]
    + chase(30) + [PRESS, UP] + chase(30) + [RELEASE, UP]
    + [TAP, SPACE, 5, TAP, 12, 5, TAP, ENTER, 5, TAP, RIGHT, 100, ESC, WAIT_FOR_SETTINGS]
    + set_row(COLOUR1, True, False) + set_row(COLOUR2, False, False) + game(50),
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "play"
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in INPUTS.items():
        (folder / name).write_bytes(bytes(data))


if __name__ == "__main__":
    main()
