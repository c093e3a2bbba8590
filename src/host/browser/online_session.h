#pragma once
// The page's online game: a two-player game with a friend on another page
// or at a desktop game, the page being one peer of the session (net::Peer).
// Once a frame the page's keys go to the peer, what the link brought is
// taken, the peer runs the game on to the present (going back and running
// again, headless, when the friend's keys came late) and the screen is
// shown. A hidden page, or one that asks the player something over the game,
// pauses the session on both sides until it is back. Every game end's
// checkpoint line and how the connection stands go to the page; a question
// is answered with the session's merged replay, the same bytes as the
// friend's.

#include <cstdint>
#include <string>
#include <vector>

#include "host/browser/online_target.h"
#include "host/browser/pad_feed.h"
#include "host/browser/page.h"
#include "host/browser/page_host.h"
#include "host/browser/page_link.h"
#include "host/browser/page_run.h"
#include "net/peer.h"
#include "wire/friend_watch.h"

namespace host::browser {

class OnlineSession : public PageRun {
 public:
  // Throws wire::JoinError when the request names nowhere to go.
  explicit OnlineSession(const page::RunRequest& request);

  void run() override;
  void answerQuestion() override;

 private:
  explicit OnlineSession(const OnlineTarget& target);
  // Takes what the page has waiting: keys, a question, a wish to leave or
  // another run, whether it is hidden.
  void lookAtPage();
  // Hands the page back until the next look: the next display frame in a
  // game, else a while or until the page has something.
  void waitForNextLook(Nanoseconds& nextFrame);
  // This side ends the session; the friend, if any yet, is told.
  void leave();
  void takeKeys();
  void key(platform::Key key, bool down, Nanoseconds at);
  void releaseHeld(Nanoseconds at);
  void takePads(const std::vector<PadReading>& pads, Nanoseconds at);
  void reportStatus(Nanoseconds now);
  void reportCounts(Nanoseconds now);

  // The frames' time, for the figures.
  struct FrameTimes {
    std::uint64_t frames = 0;
    Nanoseconds total = 0;
  };

  PageLink link_;
  wire::FriendWatch watch_;
  net::Peer peer_;
  PageHost host_;
  PadFeed pads_;
  std::vector<platform::Key> held_;
  std::string shown_;        // the line and code the page was told last
  std::string shownSteady_;  // and the same without the round trip
  Nanoseconds nextStatus_ = 0;
  bool stopped_ = false;       // another run was asked for
  FrameTimes rollbackFrames_;  // frames in which the game went back
  FrameTimes plainFrames_;
  Nanoseconds nextCounts_ = 0;
};

}  // namespace host::browser
