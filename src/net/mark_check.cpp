/*
 * Pairs this side's hashes with the friend's by time and kind, in two ordered maps that either
 * side may fill first and a match empties. A mismatch stays in both, so comparing again finds it
 * again. Game ends queue separately until the caller's limits release them.
 */
#include "net/mark_check.h"

#include <algorithm>

namespace net {

std::optional<Hash> MarkCheck::settle(Mark& mark) {
  const Key key{mark.at, mark.kind};
  lastSettled_ = key;
  std::optional<Hash> toSend;
  if (mark.now < settledPast_) {
    // The friend compared this one with this side's program before: only a
    // hash the friend sent again is still to compare.
    if (friends_.contains(key)) own_[key] = mark.hash;
  } else {
    own_[key] = mark.hash;
    toSend = Hash{mark.at, mark.kind, mark.hash};
  }
  // The move comes after the hash is copied out, because it leaves the caller's mark moved-from.
  if (mark.kind == MarkKind::GameEnd) checkpointsDue_.push_back(std::move(mark));
  return toSend;
}

bool MarkCheck::friendSent(const Hash& hash) {
  const Key key{hash.at, hash.mark};
  // A key this far back but absent from own_ has matched and been erased, or was skipped in
  // settle; storing it would leave a hash without a partner.
  if (lastSettled_ && key <= *lastSettled_ && !own_.contains(key)) return false;
  friends_[key] = hash.hash;
  return true;
}

std::optional<MarkCheck::Key> MarkCheck::compare() {
  for (auto own = own_.begin(); own != own_.end();) {
    const auto theirs = friends_.find(own->first);
    if (theirs == friends_.end()) {
      ++own;
      continue;
    }
    if (theirs->second != own->second) return own->first;
    ++matched_;
    friends_.erase(theirs);
    own = own_.erase(own);
  }
  return std::nullopt;
}

std::vector<Hash> MarkCheck::uncompared() const {
  std::vector<Hash> hashes;
  for (const auto& [key, hash] : own_) hashes.push_back(Hash{key.first, key.second, hash});
  return hashes;
}

void MarkCheck::writeCheckpoints(Nanoseconds before, std::uint64_t upToPlace) {
  // Stops at the first mark not due: with `before` 100, marks at 50, 120 and 80 release only 50,
  // keeping queue order.
  const auto due = std::find_if(checkpointsDue_.begin(), checkpointsDue_.end(),
                                [before, upToPlace](const Mark& mark) {
                                  return mark.now >= before || mark.place > upToPlace;
                                });
  if (checkpoints_) {
    for (auto mark = checkpointsDue_.begin(); mark != due; ++mark) checkpoints_(mark->checkpoint);
  }
  // Due marks go even when no taker is set.
  checkpointsDue_.erase(checkpointsDue_.begin(), due);
}

void MarkCheck::keepGameEnds(std::vector<Mark> marks) {
  for (Mark& mark : marks) {
    if (mark.kind == MarkKind::GameEnd) checkpointsDue_.push_back(std::move(mark));
  }
}

void MarkCheck::write(const std::string& line) const {
  if (checkpoints_) checkpoints_(line);
}

}  // namespace net
