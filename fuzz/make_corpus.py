#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the play fuzzer into fuzz/corpus/play.

An input is one byte that picks the opening, the place of a run it starts
from (the list in tests/robustness/support/run.cpp: 0 the settings screen,
1 the settings screen at 23:59:59.99, 2 a game begun at 23:59:30, 3 the
settings at their bounds, 4 at the other bounds, 5 a game of one player
begun, 6 of two players, 7 a worm close to the longest length, 8 the wipe
after a game), three bytes of seed (used where no food has been placed
yet), then commands, each a byte that picks the command and the bytes of its
key, row and lengths (see tests/robustness/support/commands.cpp)."""

import pathlib

CHASE, TAP, WAIT, START, SET_ROW, PRESS, RELEASE, WAIT_FOR_SETTINGS, ESC = (
    0, 7, 13, 16, 20, 26, 28, 30, 31)
# Key bytes.
LEFT, RIGHT, UP, DOWN, KP4, KP6, KP8, KP2, A, D, ENTER, SPACE = range(12)
# Settings rows.
COLOUR1, COLOUR2, GROWTH, DELAY, LENGTH, SYSTEM, TURNING, PLAYERS = range(8)


(SETTINGS, SETTINGS_BEFORE_MIDNIGHT, GAME_BEFORE_MIDNIGHT, AT_BOUNDS, AT_OTHER_BOUNDS,
 ONE_PLAYER, TWO_PLAYERS, LONG_WORM, WIPE) = range(9)


def header(opening, seed=0):
    return [opening, seed & 255, seed >> 8 & 255, seed >> 16 & 255]


def chase(ticks):  # (ticks + 1) * 8 ticks of steering by sight
    return [CHASE, ticks]


def set_row(row, increase, held):  # held: to the bound; else one step
    return [SET_ROW, row, (127 if held else 0) << 1 | (1 if increase else 0)]


def game(steering=255):
    return [START] + chase(steering) + [ESC, WAIT_FOR_SETTINGS]


def wall_game(steering):  # steered, then straight on into a wall
    return [START] + chase(steering) + [WAIT, 100, WAIT_FOR_SETTINGS]


INPUTS = {
    # Every setting at its bound (delay 0, turning 4, the fine system, two
    # players, growth 200 and length 150), then two games.
    # Each game runs into a wall: at delay 0 an Esc held as long as a tap
    # lasts past the game's end into the settings screen, and ends the program.
    "extremes": header(AT_BOUNDS, 4242) + wall_game(10) + wall_game(10),
    # The other bounds: the longest delay, the widest turning, the least
    # growth and length; a game.
    "other_bounds": header(AT_OTHER_BOUNDS, 77) + game(60),
    # A long worm, steered on to the longest length and to eat there again.
    "long_worms": header(LONG_WORM) + chase(70),
    # Single steps of settings from the settings screen, then a game.
    "settings": header(SETTINGS, 31337)
    + set_row(SYSTEM, True, False) + set_row(TURNING, True, False) + game(40),
    # Two players, steering and tapping keys, then a game of one.
    "two_players": header(TWO_PLAYERS)
    + chase(20) + [TAP, A, 20, TAP, D, 20, TAP, UP, 40] + chase(20)
    + [ESC, WAIT_FOR_SETTINGS] + set_row(PLAYERS, False, False) + game(10),
    # A game through midnight; a game begun as midnight passes.
    "midnight": header(GAME_BEFORE_MIDNIGHT) + chase(60),
    "midnight_start": header(SETTINGS_BEFORE_MIDNIGHT, 5) + game(30),
    # One player: the boost held, keys tapped, pressed and released.
    "keys": header(ONE_PLAYER)
    + [PRESS, KP4, WAIT, 50, RELEASE, KP4, TAP, UP, 200]
    + chase(10) + [PRESS, UP] + chase(10) + [RELEASE, UP]
    + [TAP, SPACE, 5, TAP, 12, 5, TAP, ENTER, 5, TAP, RIGHT, 100, ESC, WAIT_FOR_SETTINGS]
    + set_row(COLOUR1, True, False) + set_row(COLOUR2, False, False) + game(10),
    # Keys in the wipe after a game, then a game.
    "wipe": header(WIPE) + [TAP, ENTER, 30, TAP, LEFT, 30, WAIT_FOR_SETTINGS] + game(20),
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "play"
    folder.mkdir(parents=True, exist_ok=True)
    for old in folder.iterdir():
        if old.name not in INPUTS:
            old.unlink()
    for name, data in INPUTS.items():
        (folder / name).write_bytes(bytes(data))


if __name__ == "__main__":
    main()
