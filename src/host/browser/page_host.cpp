#include "host/browser/page_host.h"

#include <algorithm>

#include "game/routine.h"

namespace host::browser {

namespace {

// How often a hidden page looks whether it is shown again.
constexpr int hiddenPoll = 100;

// The longest lead: the browser clamps short timers to about this.
constexpr Nanoseconds maxLead = 4'000'000;

}  // namespace

PageHost::PageHost(page::RunKind kind, KeyFeed* feed)
    : kind_(kind), feed_(feed), pacer_(page::now()), lastHandedBack_(page::now()) {}

void PageHost::sync(platform::Machine& machine, const cycle::Cycle& cycle) {
  padScreen_ = game::inGame(cycle.next()) ? PadScreen::Game : PadScreen::Settings;
  // After an idle wait the passes it waited through run at once: they read
  // the same byte and show the same values, up to the first key, which the
  // keyboard delivers at its stamp.
  if (!stopped_ && machine.now() >= runUntil_ && machine.now() - lastLook_ >= lookInterval) {
    lastLook_ = machine.now();
    if (lookAtPage(machine)) {
      if (idle(machine, cycle)) {
        waitWhileIdle(machine);
      } else {
        keepPace(machine);
      }
    }
  }
  // The machine goes on from here: a key taken later comes after it.
  if (feed_ != nullptr) feed_->goneOnFrom(machine.now());
}

bool PageHost::lookAtPage(platform::Machine& machine) {
  const int waiting = page::poll();
  if ((waiting & page::runWaiting) != 0) {
    // Another run takes the page: this one is switched off, and its cycle
    // ends after the step it is in.
    stopped_ = true;
    machine.endProgram();
    return false;
  }
  if ((waiting & page::questionWaiting) != 0) questionWaiting_ = true;
  if ((waiting & page::keysWaiting) != 0) takeKeys(machine);
  if (kind_ != page::RunKind::Fast && (waiting & page::hidden) != 0) standStillWhileHidden(machine);
  return true;
}

void PageHost::takeKeys(platform::Machine& machine) {
  if (feed_ != nullptr) feed_->newBatch();
  while (const auto event = page::takeKey()) {
    // Keys reach only a game played at the keyboard.
    if (feed_ == nullptr) continue;
    const Nanoseconds at = pacer_.virtualAt(event->time);
    if (event->kind == page::PageKey::Kind::FocusLost) {
      feed_->releaseHeld(at, machine.keyboard());
      // The pads were let go of with the keys: what they hold once the
      // page has the keyboard again goes down anew.
      pads_.letGo();
    } else if (event->kind == page::PageKey::Kind::Pads) {
      takePads(event->pads, at, machine);
    } else {
      feed_->keyEvent(event->code, event->kind == page::PageKey::Kind::Down, at,
                      machine.keyboard());
    }
  }
}

void PageHost::takePads(const std::vector<PadReading>& pads, Nanoseconds at,
                        platform::Machine& machine) {
  for (const PadKeyEvent& event : pads_.read(pads, padScreen_))
    feed_->keyEvent(event.key, event.pressed, at, machine.keyboard());
  if (pads_.players() != padsTold_) {
    padsTold_ = pads_.players();
    page::padsPlaying(padsTold_);
  }
}

void PageHost::standStillWhileHidden(platform::Machine& machine) {
  // A question (the page saving the replay while it asks the player
  // something) is answered after the next step; the game then stands still
  // again.
  constexpr int goOn = page::hidden | page::runWaiting | page::questionWaiting;
  int waiting = page::poll();
  while ((waiting & goOn) == page::hidden) {
    page::sleep(hiddenPoll);
    waiting = page::poll();
  }
  if ((waiting & page::questionWaiting) != 0) questionWaiting_ = true;
  pacer_.rebase(machine.now(), page::now());
  lastHandedBack_ = page::now();
}

bool PageHost::idle(const platform::Machine& machine, const cycle::Cycle& cycle) {
  // On the settings screen of a game at the keyboard with nothing to come
  // of the keyboard, every pass reads the same byte and shows the same
  // values ...
  const bool quiet = feed_ != nullptr && cycle.next() == game::Routine::SettingsPass &&
                     !cycle.inPause() && machine.keyboard().quiet();
  if (!quiet) {
    quietSince_ = -1;
    return false;
  }
  if (quietSince_ < 0) quietSince_ = machine.now();
  // ... once the screen has been shown after a pass that ran since.
  return shownAt_ > quietSince_;
}

void PageHost::waitWhileIdle(platform::Machine& machine) {
  page::waitForPage(idleWake);
  lastHandedBack_ = page::now();
  // The keys that came are queued at their stamps before the passes run.
  if (lookAtPage(machine)) runUntil_ = pacer_.virtualAt(page::now());
}

void PageHost::keepPace(platform::Machine& machine) {
  if (kind_ == page::RunKind::Fast) {
    if (page::now() - lastHandedBack_ >= longestBusy) handBack(0, machine);
    return;
  }
  for (;;) {
    const Nanoseconds real = page::now();
    // Far behind, the game just stood still meanwhile: it goes on from
    // where it stood instead of racing through the missed time.
    if (pacer_.pace(machine.now(), real, maxLead) == Pace::CatchUp)
      pacer_.rebase(machine.now(), real);
    const int milliseconds = pacer_.sleepMilliseconds(machine.now(), real, maxLead);
    if (milliseconds == 0) {
      if (real - lastHandedBack_ >= longestBusy) handBack(0, machine);
      return;
    }
    // A long wait goes in short sleeps, so that the page's keys and runs
    // are taken while it lasts.
    handBack(std::min(milliseconds, longestSleep), machine);
    if (!lookAtPage(machine)) return;
  }
}

void PageHost::handBack(int milliseconds, const platform::Machine& machine) {
  if (page::now() - lastShown_ >= frameInterval) {
    show(machine.screen());
    shownAt_ = machine.now();
  }
  page::sleep(milliseconds);
  lastHandedBack_ = page::now();
}

void PageHost::show(const platform::Screen& screen) {
  lastShown_ = page::now();
  const RowRange rows = picture_.update(screen);
  if (!rows.empty()) page::show(picture_.rgba(), picture_.height(), rows.first, rows.last);
}

}  // namespace host::browser
