#pragma once
// Two headless peers of one online game in one process, over a pair of
// memory links, stepping simulated real time a millisecond at a time. Each
// is fed its own player's keys from a script, when its own virtual time
// reaches them: player 1 the arrows, the keypad, Enter and Esc, player 2 A
// and D. A game whose program does not end is ended by the host at the
// script's stop.

#include <cstdint>
#include <string>
#include <vector>

#include "net/memory_link.h"
#include "net/peer.h"
#include "run/script.h"

namespace net::testing {

// Whose program ends with a link that goes down: a new one, knowing
// nothing of the game, comes back over the new link.
enum class Restart { None, Joiner, Host };

// The link goes down at `at` (real time) and a new one comes `lasting` later.
struct Outage {
  Nanoseconds at = 0;
  Nanoseconds lasting = 0;
  Restart restart = Restart::None;
};

struct SessionSetup {
  LinkConditions link;
  Nanoseconds inputDelay = defaultInputDelay;
  Nanoseconds saveEvery = saveInterval;
  Nanoseconds upToEvery = upToInterval;
  std::vector<Outage> outages;
  // Rewrites the hashes the joiner sends (a fault to be found).
  bool tamperJoinerHashes = false;
};

struct SideResult {
  std::string replay;       // formatScript of the peer's replay
  std::string checkpoints;  // the lines it wrote
  PeerStatus status;
  PeerCounts counts;
};

struct SessionResult {
  SideResult host;
  SideResult joiner;
  Nanoseconds realTime = 0;  // until both had ended
};

// Plays the script's keys as a session between two peers; the game is the
// script's clock and seed.
SessionResult playSession(const run::Script& keys, const SessionSetup& setup);

// The checkpoint lines of a run of the script, as kiemura-sim writes them.
std::string simulatorCheckpoints(const std::string& replay);

}  // namespace net::testing
