#pragma once
// The browser host's side of the machine: at every place of the cycle it
// takes the page's keys and gamepads (in a game played at the keyboard),
// keeps virtual time in step with the page's clock (except in a fast run),
// shows the screen at most once a display frame, and notes what the page
// asks for. A page that is hidden, or that asks the player something over
// the game, stands the game still; when it comes back the game goes on from
// where it stood instead of racing to catch up. While the settings screen
// of a game at the keyboard stands idle (no key held, none to come) the
// host waits until the page has something for it, waking a few times a
// second to bring virtual time up to date at once: the same passes run,
// with the same results, and a key takes effect at its stamp.

#include <array>
#include <vector>

#include "cycle/cycle.h"
#include "host/browser/canvas_picture.h"
#include "host/browser/key_feed.h"
#include "host/browser/pad_feed.h"
#include "host/browser/page.h"
#include "host/pacer.h"
#include "host/pad_table.h"
#include "platform/machine.h"

namespace host::browser {

// How often the picture is shown: the display's usual 60 frames a second.
inline constexpr Nanoseconds frameInterval = 1'000'000'000 / 60;
// How much virtual time passes between two looks at the page: the settings
// loop reads the keyboard port thousands of times a second.
inline constexpr Nanoseconds lookInterval = 1'000'000;
// How long the machine may keep the page busy without handing it back to
// the browser (a fast run, or a machine that cannot keep up).
inline constexpr Nanoseconds longestBusy = 50'000'000;
// The longest single sleep, in milliseconds: a longer wait of the machine is
// slept in parts, the page looked at between them.
inline constexpr int longestSleep = 50;
// While the settings screen stands idle, the longest the host waits for the
// page, in milliseconds, before it brings virtual time up to date (the
// passes of that long are counted at once). Whatever the page has for the
// host wakes it sooner; each wake-up costs the page about a millisecond.
inline constexpr int idleWake = 1000;

class PageHost {
 public:
  // A host for a run of this kind; `feed` takes the keys of a Play run
  // (nullptr for the others) and must outlive the host.
  PageHost(page::RunKind kind, KeyFeed* feed);

  // Runs at every place of the cycle: between two steps and in a routine's
  // pause, with `cycle` where it stands.
  void sync(platform::Machine& machine, const cycle::Cycle& cycle);

  // Shows the screen now if it changed since it was last shown.
  void show(const platform::Screen& screen);

  // Whether the page asked for another run: the machine was switched off.
  bool stopped() const { return stopped_; }
  // Whether the page has a question waiting (noticed at the last sync).
  bool questionWaiting() const { return questionWaiting_; }
  void questionAnswered() { questionWaiting_ = false; }

  const CanvasPicture& picture() const { return picture_; }

  // The virtual time up to which the passes an idle wait waited through run
  // with the page unread (0 before the first wait).
  Nanoseconds catchingUpTo() const { return runUntil_; }
  // Passes counted at once began their last at `at`: a key taken from here
  // on comes after it.
  void passesCountedUpTo(Nanoseconds at) {
    if (feed_ != nullptr) feed_->goneOnFrom(at);
  }

 private:
  // Takes what the page has waiting; false when the page asked for another
  // run and the machine was switched off.
  bool lookAtPage(platform::Machine& machine);
  void takeKeys(platform::Machine& machine);
  // What the page read of its gamepads at `at`, as keys.
  void takePads(const std::vector<PadReading>& pads, Nanoseconds at, platform::Machine& machine);
  // Waits while the page is hidden (or asks the game to stand still) and
  // has no question waiting, then picks up the page's clock again.
  void standStillWhileHidden(platform::Machine& machine);
  void keepPace(platform::Machine& machine);
  void handBack(int milliseconds, const platform::Machine& machine);
  // Whether the settings screen of a game at the keyboard stands idle:
  // nothing is to come of the keyboard, and the screen as it stays has been
  // shown.
  bool idle(const platform::Machine& machine, const cycle::Cycle& cycle);
  // Waits until the page has something or a while has passed, takes what it
  // has, and lets the passes waited through run at once.
  void waitWhileIdle(platform::Machine& machine);

  page::RunKind kind_;
  KeyFeed* feed_;
  PadFeed pads_;
  // Which pad the page was last told plays for each player.
  std::array<int, padSlotCount> padsTold_{-1, -1};
  // What a gamepad's controls stand for just now.
  PadScreen padScreen_ = PadScreen::Settings;
  Pacer pacer_;
  CanvasPicture picture_;
  Nanoseconds lastLook_ = 0;
  Nanoseconds lastShown_ = 0;
  // The machine's virtual time when the screen was last shown.
  Nanoseconds shownAt_ = -1;
  // The virtual time since which the settings screen has stood idle, -1
  // while it does not.
  Nanoseconds quietSince_ = -1;
  // The virtual time up to which the machine runs without the page being
  // looked at or the clock read, after an idle wait.
  Nanoseconds runUntil_ = 0;
  Nanoseconds lastHandedBack_ = 0;
  bool stopped_ = false;
  bool questionWaiting_ = false;
};

}  // namespace host::browser
