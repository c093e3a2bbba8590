#pragma once
// The marks of a session's run (every virtual second and game end) as the
// two sides settle them: this side's hash of each once every event up to it
// is certain, held against the friend's as both come; and the game-end
// checkpoint lines, handed on once the time is certain by a whole window
// more (a friend who ends the session may stop the replay a little before
// what this side is certain of).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/messages.h"
#include "net/rollback_run.h"

namespace net {

class MarkCheck {
 public:
  using Key = std::pair<Nanoseconds, MarkKind>;

  // Each checkpoint line (without newline) is handed to `take` at once.
  void takeCheckpoints(std::function<void(const std::string& line)> take) {
    checkpoints_ = std::move(take);
  }
  // A side come back to a game that went on: the friend compared the marks
  // before the virtual time `now` with this side's program before.
  void settledBefore(Nanoseconds now) { settledPast_ = now; }

  // Every event up to `mark` is certain: the hash to send the friend, unless
  // the friend compared it already.
  std::optional<Hash> settle(Mark& mark);
  // The friend's hash of a mark came; false for one this side settled and
  // compared already (a friend whose program started again runs the game
  // again from its start).
  bool friendSent(const Hash& hash);
  // Holds each hash both sides have against the other's, forgetting those
  // that match: the first mark whose hashes differ, if one does.
  std::optional<Key> compare();
  // This side's hashes not yet compared, for a friend over a new link.
  std::vector<Hash> uncompared() const;
  std::uint64_t matched() const { return matched_; }

  // Hands on the game ends' lines that are due: those before the virtual
  // time `before` whose place is not past `upToPlace`.
  void writeCheckpoints(Nanoseconds before, std::uint64_t upToPlace);
  // The session ended: the game ends among the marks still unsettled are
  // due too.
  void keepGameEnds(std::vector<Mark> marks);
  // Hands on a line of its own (the last checkpoint).
  void write(const std::string& line) const;

 private:
  std::map<Key, std::uint64_t> own_;      // certain, not yet compared
  std::map<Key, std::uint64_t> friends_;  // come, not yet compared
  std::optional<Key> lastSettled_;        // the latest mark this side settled
  Nanoseconds settledPast_ = 0;           // the marks before it were settled before this side came
  std::uint64_t matched_ = 0;
  std::vector<Mark> checkpointsDue_;
  std::function<void(const std::string& line)> checkpoints_;
};

}  // namespace net
