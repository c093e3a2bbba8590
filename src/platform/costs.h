#pragma once
// Virtual durations of the emulated PC's operations.
//
// The game is paced by counting busy-wait passes. A modern CPU would finish
// those loops in microseconds, so the machine keeps a virtual clock instead:
// every operation the game calls is charged here, and a desktop host sleeps
// until real time has caught up. All figures are in nanoseconds of virtual
// time. They are chosen so that a default game tick takes 20-23 ms, a tick
// with no wait 2-4 ms, the settings loop runs 4,000-8,000 passes a second and
// the game-end wipe at the default delay takes 1.5-2.5 s.

#include "platform/virtual_clock.h"

namespace platform::cost {

using platform::Nanoseconds;

// One pass of a busy wait (the tick's delay loop, the wipe's pause): the
// default delay of 20000 passes makes a tick of about 20 ms.
inline constexpr Nanoseconds busyWaitPass = 1'000;

// Reading the keyboard controller's data port.
inline constexpr Nanoseconds readScanCode = 2'000;
// Flushing the type-ahead buffer or discarding one key from it.
inline constexpr Nanoseconds typeAheadAccess = 1'000;
// Writing the keyboard status flags byte.
inline constexpr Nanoseconds setStatusFlags = 1'000;

// Reading back one pixel.
inline constexpr Nanoseconds readPixel = 2'000;
// A drawing call (line, box, filled box), whatever its size.
inline constexpr Nanoseconds drawCall = 10'000;
// Every pixel that a drawing call actually writes on the screen.
inline constexpr Nanoseconds drawPixel = 100;
// Switching the display mode (which may clear the whole screen).
inline constexpr Nanoseconds setMode = 20'000;

// Setting the text colour or moving the cursor.
inline constexpr Nanoseconds textState = 1'000;
// One character printed in graphics mode: the whole 8 x 16 cell is repainted.
inline constexpr Nanoseconds graphicsCharacter = 32'000;
// One character printed in text mode: a character and a colour byte.
inline constexpr Nanoseconds textCharacter = 4'000;

// Reading the time of day, drawing a random number, seeding the generator.
inline constexpr Nanoseconds clockOrRandom = 1'000;

}  // namespace platform::cost
