#pragma once
// The page around the game, as the browser host reaches it: its clock, its
// keys and gamepads, the runs and questions it asks for, the canvas, and the reports it
// gets back. The other side is the page's script (host.js); every call here
// is one call into it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/browser/pad_feed.h"
#include "platform/virtual_clock.h"

namespace host::browser::page {

using platform::Nanoseconds;

// What the page has waiting, as bits of poll().
inline constexpr int keysWaiting = 1;
inline constexpr int hidden = 2;
inline constexpr int runWaiting = 4;
inline constexpr int questionWaiting = 8;
// The player asked to leave the online game.
inline constexpr int leaveWaiting = 16;

// The bits of what is waiting now.
int poll();

// The page's clock (performance.now()), in nanoseconds.
Nanoseconds now();
// The browser's local time of day when the page handed over the run being
// started, in hundredths since midnight (the page names its saves by it).
std::int64_t localHundredths();
// Hands the page back to the browser for `milliseconds` (0: just once round).
void sleep(int milliseconds);
// Hands the page back to the browser until it has something for the host
// (a key, a gamepad that changed, a run, a question, a wish to leave, the
// page hidden or shown, the game asked to stand still or go on) or
// `milliseconds` have passed; at once if it has something already.
void waitForPage(int milliseconds);

// A key event of the page, the page losing the keyboard, or the gamepads
// as the page read them at an animation frame.
struct PageKey {
  enum class Kind { Down, Up, FocusLost, Pads };
  Kind kind = Kind::Down;
  std::string code;              // KeyboardEvent.code
  Nanoseconds time = 0;          // when it arrived, on the page's clock
  std::vector<PadReading> pads;  // Pads: every gamepad the page found
};
// The oldest key event waiting, if any.
std::optional<PageKey> takeKey();

// Tells the page which gamepad plays for which player: the browser's number
// of each player's pad, -1 for none.
void padsPlaying(const std::array<int, padSlotCount>& players);

// How a run is played.
enum class RunKind {
  Play,    // the player at the keyboard, at real pace
  Replay,  // a replay script at real pace
  Fast,    // a replay script as fast as it goes (tests)
  Online,  // a two-player game with a friend elsewhere
};
struct RunRequest {
  RunKind kind = RunKind::Play;
  std::string script;  // the replay's text (Replay and Fast)
  std::string name;    // its file name, for messages
  std::string relay;   // Online: the relay's address, ws://HOST:PORT/
  std::string join;    // Online: the code or HOST:PORT/CODE to join; empty to host
};
// The oldest run asked for, if any.
std::optional<RunRequest> takeRun();

// Takes the player's wish to leave the online game; says whether there was one.
bool takeLeave();

// The page's WebSocket, one at a time, for the online game's link: opening
// one closes the one before, and nothing more is heard from that.
void socketOpen(const std::string& url);
void socketSend(const std::string& message);
void socketClose();
struct SocketEvent {
  enum class Kind { Opened, Message, Closed };
  Kind kind = Kind::Opened;
  std::string text;      // the message, or why the socket closed in a player's words
  Nanoseconds time = 0;  // when the socket did it, on the page's clock
};
// The oldest thing the socket did that has not been taken, if any.
std::optional<SocketEvent> takeSocketEvent();

// Takes the oldest question waiting (for the state of the run between two
// steps); says whether there was one.
bool takeQuestion();

// Draws rows first to last - 1 of a picture of RGBA pixels, 640 per row and
// `height` rows, into the canvas.
void show(std::span<const std::uint8_t> rgba, int height, int first, int last);

// Reports. Virtual times are milliseconds as the simulator writes them.
void runStarted(RunKind kind);
// A game ended at `at` ("esc", "trail" or "wall"); the record as it ended.
void gameEnded(std::string_view at, std::string_view end, std::string_view recordJson);
// A checkpoint line of the online game (a game end's, or the last one).
void checkpoint(std::string_view line);
// How the online game's connection stands: the line to show, the session
// code to give the friend (empty when none), and "waiting", "connected",
// "left" or "ended".
void onlineStatus(std::string_view line, std::string_view code, std::string_view connection);
// What the online game has cost so far, as one JSON object: the peer's
// rollbacks and the game time run again, and the frames' time (those that
// went back and those that did not).
void onlineCounts(std::string_view countsJson);
// The answer to a question: the replay of the run so far, the record, the
// screen's text and its colour indices (640 per row, `height` rows).
struct Answer {
  std::string at;
  std::string replay;
  std::string recordJson;
  std::string text;
  std::span<const std::uint8_t> indices;
  int height = 0;
};
void answer(const Answer& answer);
// The run ended: "ended" (the program ended or the replay's stop came),
// "stopped" (another run was asked for) or "error" (its script was bad);
// the summary line or the error, and the record at the end.
void runEnded(std::string_view outcome, std::string_view message, std::string_view recordJson);

}  // namespace host::browser::page
