/*
 * Puts C++ types around the plain C functions the page's script provides. What the page has
 * waiting is fetched by polling: a take function returns a kind number, 0 for nothing, and fills
 * in the rest through pointers. Strings from the page arrive as malloc blocks that are copied and
 * freed here, while strings to the page go as null-terminated text. Page times are fractional
 * milliseconds and become whole nanoseconds, so that events and now() can be compared.
 */
#include "host/browser/page.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

// The page's side, in page_library.js.
extern "C" {
int kiemura_page_poll();
double kiemura_page_local_hundredths();
void kiemura_page_wait(int milliseconds);
int kiemura_page_take_key(char* code, int codeSize, double* time);
int kiemura_page_taken_pads(void* pads, int most);
void kiemura_page_pads_playing(int player1, int player2);
// The four strings become the caller's to free; takeRun() does so through takeString().
int kiemura_page_take_run(char** script, char** name, char** relay, char** join);
int kiemura_page_take_question();
int kiemura_page_take_leave();
void kiemura_page_socket_open(const char* url);
void kiemura_page_socket_send(const char* message);
void kiemura_page_socket_close();
int kiemura_page_take_socket_event(char** text, double* time);
void kiemura_page_checkpoint(const char* line);
void kiemura_page_online_status(const char* line, const char* code, const char* connection);
void kiemura_page_online_counts(const char* counts);
void kiemura_page_show(const std::uint8_t* rgba, int height, int first, int last);
void kiemura_page_run_started(int kind);
void kiemura_page_game_ended(const char* at, const char* end, const char* record);
void kiemura_page_answer(const char* at, const char* replay, const char* record, const char* text,
                         const std::uint8_t* indices, int height);
void kiemura_page_run_ended(const char* outcome, const char* message, const char* record);
}

namespace host::browser::page {

namespace {

// A string the page allocated with malloc.
std::string takeString(char* text) {
  // Owned before the copy is made, so the block is freed even if building the std::string throws.
  // A null pointer gives an empty string.
  const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return text == nullptr ? std::string() : std::string(text);
}

// A gamepad as the page writes it into the host's memory.
struct PadWritten {
  // The fields have fixed widths and their order matters, because the script writes them as raw
  // memory.
  std::int32_t index;
  std::int32_t connected;
  std::uint32_t buttons;
  std::array<float, padAxisCount> axes;
};
// Three four-byte fields and four floats make 28 bytes. Changing padAxisCount or a field means
// changing the script as well.
static_assert(sizeof(PadWritten) == 12 + 4 * padAxisCount, "the layout page_library.js writes");

// The gamepads of the pad reading just taken.
std::vector<PadReading> takenPads() {
  std::array<PadWritten, padReadingCount> written{};
  // The limit is passed as a number of pads, not of bytes.
  const int count = kiemura_page_taken_pads(written.data(), static_cast<int>(written.size()));
  std::vector<PadReading> pads;
  for (int i = 0; i < count; ++i) {
    const PadWritten& pad = written[static_cast<std::size_t>(i)];
    pads.push_back({pad.index, pad.connected != 0, pad.buttons, pad.axes});
  }
  return pads;
}

}  // namespace

// The number is passed on untranslated, so the script's bits must match the constants in page.h: 5
// means keysWaiting and runWaiting together.
int poll() { return kiemura_page_poll(); }

// Milliseconds times 1e6 gives nanoseconds, rounded to the nearest: 1.5 ms becomes 1500000.
Nanoseconds now() { return std::llround(emscripten_get_now() * 1e6); }

std::int64_t localHundredths() {
  return static_cast<std::int64_t>(kiemura_page_local_hundredths());
}

// The C++ stack is suspended while the browser runs its own events, so keys, runs or questions may
// be waiting afterwards that were not before. The argument must not be negative, as the cast would
// turn it into a very long sleep.
void sleep(int milliseconds) { emscripten_sleep(static_cast<unsigned>(milliseconds)); }

void waitForPage(int milliseconds) { kiemura_page_wait(milliseconds); }

std::optional<PageKey> takeKey() {
  // KeyboardEvent.code names are short ASCII words.
  char code[64] = {};
  double time = 0;
  const int kind = kiemura_page_take_key(code, sizeof code, &time);
  if (kind == 0) return std::nullopt;
  PageKey event;
  // Any kind other than 0 to 3 is taken as a pad reading.
  event.kind = kind == 1   ? PageKey::Kind::Down
               : kind == 2 ? PageKey::Kind::Up
               : kind == 3 ? PageKey::Kind::FocusLost
                           : PageKey::Kind::Pads;
  event.code = code;
  event.time = std::llround(time * 1e6);
  // Fetched straight away, before another event is taken, because the page answers for the reading
  // just taken.
  if (event.kind == PageKey::Kind::Pads) event.pads = takenPads();
  return event;
}

void padsPlaying(const std::array<int, padSlotCount>& players) {
  kiemura_page_pads_playing(players[0], players[1]);
}

std::optional<RunRequest> takeRun() {
  // Starting from null means a string the page leaves unset comes out empty, such as the join when
  // hosting.
  char* script = nullptr;
  char* name = nullptr;
  char* relay = nullptr;
  char* join = nullptr;
  const int kind = kiemura_page_take_run(&script, &name, &relay, &join);
  if (kind == 0) return std::nullopt;
  RunRequest request;
  request.script = takeString(script);
  request.name = takeString(name);
  request.relay = takeString(relay);
  request.join = takeString(join);
  // These numbers are the same as those runStarted() sends back, so a new RunKind needs both
  // places and the script changed together.
  request.kind = kind == 1   ? RunKind::Play
                 : kind == 2 ? RunKind::Replay
                 : kind == 3 ? RunKind::Fast
                             : RunKind::Online;
  return request;
}

bool takeQuestion() { return kiemura_page_take_question() != 0; }

bool takeLeave() { return kiemura_page_take_leave() != 0; }

void socketOpen(const std::string& url) { kiemura_page_socket_open(url.c_str()); }
// The length is not sent, so the message ends for the page at its first zero byte.
void socketSend(const std::string& message) { kiemura_page_socket_send(message.c_str()); }
void socketClose() { kiemura_page_socket_close(); }

std::optional<SocketEvent> takeSocketEvent() {
  char* text = nullptr;
  double time = 0;
  const int kind = kiemura_page_take_socket_event(&text, &time);
  if (kind == 0) return std::nullopt;
  SocketEvent event;
  event.kind = kind == 1   ? SocketEvent::Kind::Opened
               : kind == 2 ? SocketEvent::Kind::Message
                           : SocketEvent::Kind::Closed;
  event.text = takeString(text);
  // The same clock and scale as now() and key times.
  event.time = std::llround(time * 1e6);
  return event;
}

// A string_view need not end in a null, hence the copy. It lives only until the call returns, so
// the page has to read the text during the call.
void checkpoint(std::string_view line) { kiemura_page_checkpoint(std::string(line).c_str()); }

void onlineStatus(std::string_view line, std::string_view code, std::string_view connection) {
  kiemura_page_online_status(std::string(line).c_str(), std::string(code).c_str(),
                             std::string(connection).c_str());
}

void show(std::span<const std::uint8_t> rgba, int height, int first, int last) {
  // Only the pointer crosses, not the span's size. The page goes by `height` and 640 pixels per
  // row, so the picture needs 2560 bytes for each row.
  kiemura_page_show(rgba.data(), height, first, last);
}

void runStarted(RunKind kind) {
  // The inverse of the mapping in takeRun().
  kiemura_page_run_started(kind == RunKind::Play     ? 1
                           : kind == RunKind::Replay ? 2
                           : kind == RunKind::Fast   ? 3
                                                     : 4);
}

void gameEnded(std::string_view at, std::string_view end, std::string_view recordJson) {
  kiemura_page_game_ended(std::string(at).c_str(), std::string(end).c_str(),
                          std::string(recordJson).c_str());
}

void onlineCounts(std::string_view countsJson) {
  kiemura_page_online_counts(std::string(countsJson).c_str());
}

void answer(const Answer& a) {
  // These are std::string members, already null-terminated, so no copies are needed. The indices
  // go without their length and must hold 640 bytes for each of `height` rows.
  kiemura_page_answer(a.at.c_str(), a.replay.c_str(), a.recordJson.c_str(), a.text.c_str(),
                      a.indices.data(), a.height);
}

void runEnded(std::string_view outcome, std::string_view message, std::string_view recordJson) {
  kiemura_page_run_ended(std::string(outcome).c_str(), std::string(message).c_str(),
                         std::string(recordJson).c_str());
}

}  // namespace host::browser::page
