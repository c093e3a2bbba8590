#include "play/key_flags.h"

namespace play {

namespace {

constexpr float releaseOffset = 128;

// A steering pair: pressing one key sets its flag and clears the other's.
void applySteeringKey(float code, float pressCode, float& own, float& other) {
  if (code == pressCode) {
    own = 1;
    other = 0;
  } else if (code == pressCode + releaseOffset) {
    own = 0;
  }
}

}  // namespace

void applyKeyFlags(game::Record& r) {
  const float code = r.B;
  if (code == 72) r.N72 = 1;
  if (code == 72 + releaseOffset) r.N72 = 0;
  applySteeringKey(code, 75, r.N75, r.N77);
  applySteeringKey(code, 77, r.N77, r.N75);
  if (r.PEL == 2) {
    applySteeringKey(code, 30, r.N30, r.N32);
    applySteeringKey(code, 32, r.N32, r.N30);
  }
}

}  // namespace play
