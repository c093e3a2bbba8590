#include "support/steering_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/numbers.h"

namespace robustness {

namespace {

// How far ahead the worm looks, in pixels of path.
constexpr int lookaheadPixels = 80;

struct Head {
  double x;
  double y;
  double heading;
};

// A way of steering over the next ticks: `first` for `firstTicks` ticks, then
// `then` (+1 left, 0 straight, -1 right).
struct Plan {
  int first;
  int firstTicks;
  int then;
};

bool beyondWalls(double x, double y) { return x > 540 || x < 100 || y > 380 || y < 100; }

}  // namespace

// Tries ways of steering on the screen as it stands, with the squares the
// worm draws on the way: the newest square lies three steps behind the head.
class Lookahead {
 public:
  Lookahead(SteeringBot& bot, const game::Record& r, const platform::Screen& screen,
            const game::History& X, const game::History& Y, Head head)
      : bot_(bot), r_(r), screen_(screen), X_(X), Y_(Y), head_(head) {
    const bool fine = r.SYS == 1;
    stepLength_ = fine ? 1.0 : 2.0;
    const double divisor = r.KOU > 0 ? r.KOU : 20.0;
    turnStep_ = fine ? r.PII_d / (divisor * 2) : r.PII_d / divisor;
    ticks_ = static_cast<int>(lookaheadPixels / stepLength_);
    bot_.marks_.resize(static_cast<std::size_t>(platform::Screen::width) *
                       platform::Screen::height);
  }

  double turnStep() const { return turnStep_; }
  double stepLength() const { return stepLength_; }
  int ticks() const { return ticks_; }

  // Ticks the worm keeps clear of walls and trails on the plan, up to the
  // lookahead; ticks() + 1 when it stays clear all the way.
  int ticksClear(const Plan& plan) {
    newPlan();
    const double fullTurn = 2 * r_.PII_d;
    // The places whose squares are still to be drawn: the one before the
    // head's, the head's, then each planned step's; only the last three
    // are kept, in a ring (place k in slot k % 3).
    std::array<std::pair<double, double>, 3> path{{{X_[2], Y_[2]}, {X_[1], Y_[1]}}};
    std::size_t places = 2;
    Head head = head_;
    for (int tick = 1; tick <= ticks_; ++tick) {
      head.heading += (tick <= plan.firstTicks ? plan.first : plan.then) * turnStep_;
      if (head.heading > fullTurn) head.heading = 0;
      if (head.heading < 0) head.heading = fullTurn;
      head.x += std::sin(head.heading) * stepLength_;
      head.y += std::cos(head.heading) * stepLength_;
      // By step i the square of the place i - 3 steps on has been drawn.
      if (places >= 3) mark(path[places % 3]);
      path[places++ % 3] = {head.x, head.y};
      if (beyondWalls(head.x, head.y) || blocked(head.x, head.y)) return tick;
    }
    return ticks_ + 1;
  }

  // The longest a worm keeps clear that turns `first` now: the best of
  // holding it for a while and then going straight or turning either way. A
  // turn is held for a few ticks at least, since keys take a tick or two to
  // change it.
  int bestClear(int first) {
    int best = 0;
    for (const int firstTicks : {4, 8, 16, 32}) {
      for (const int then : {0, 1, -1}) {
        best = std::max(best, ticksClear({first, firstTicks, then}));
        if (best > ticks_) return best;
      }
    }
    return best;
  }

 private:
  static int pixel(double v) { return platform::roundToInteger(static_cast<float>(v)); }

  void newPlan() {
    if (++bot_.plan_ == 0) {
      std::fill(bot_.marks_.begin(), bot_.marks_.end(), 0);
      bot_.plan_ = 1;
    }
  }

  // The 3 x 3 square of a place, as the trail will draw it.
  void mark(std::pair<double, double> place) {
    const int cx = pixel(place.first);
    const int cy = pixel(place.second);
    for (int y = cy - 1; y <= cy + 1; ++y) {
      for (int x = cx - 1; x <= cx + 1; ++x) {
        if (x >= 0 && x < platform::Screen::width && y >= 0 && y < platform::Screen::height) {
          bot_.marks_[static_cast<std::size_t>(y) * platform::Screen::width + x] = bot_.plan_;
        }
      }
    }
  }

  bool blocked(double x, double y) const {
    const int px = pixel(x);
    const int py = pixel(y);
    if (bot_.marks_[static_cast<std::size_t>(py) * platform::Screen::width + px] == bot_.plan_) {
      return true;
    }
    const auto colour =
        static_cast<float>(screen_.readPixel(static_cast<float>(x), static_cast<float>(y)));
    return colour == r_.GOL1 || colour == r_.GOL2;
  }

  SteeringBot& bot_;
  const game::Record& r_;
  const platform::Screen& screen_;
  const game::History& X_;
  const game::History& Y_;
  Head head_;
  double stepLength_;
  double turnStep_;
  int ticks_;
};

namespace {

// The heading difference brought into (-pi, pi].
double wrapAngle(double angle) {
  constexpr double pi = 3.14159265358979323846;
  while (angle > pi) angle -= 2 * pi;
  while (angle <= -pi) angle += 2 * pi;
  return angle;
}

// The turn that heads for the food; straight on to make room when the food
// lies inside the turning circle.
Turn towardsFood(const game::Record& r, Head head, double turnStep, double stepLength) {
  const double dx = r.HX + 0.5 - head.x;
  const double dy = r.HY + 0.5 - head.y;
  // A heading h moves by (sin h, cos h).
  const double difference = wrapAngle(std::atan2(dx, dy) - head.heading);
  const double turningRadius = stepLength / turnStep;
  if (std::hypot(dx, dy) < 2 * turningRadius && std::abs(difference) > 1.0) return Turn::Straight;
  if (difference > turnStep / 2) return Turn::Left;
  if (difference < -turnStep / 2) return Turn::Right;
  return Turn::Straight;
}

}  // namespace

Turn SteeringBot::chooseTurn(const game::Record& r, const platform::Screen& screen, int worm) {
  const Head head = worm == 1 ? Head{r.X[0], r.Y[0], r.A_d} : Head{r.X2[0], r.Y2[0], r.B_d};
  const float leftFlag = worm == 1 ? r.N75 : r.N30;
  const float rightFlag = worm == 1 ? r.N77 : r.N32;
  Lookahead lookahead(*this, r, screen, worm == 1 ? r.X : r.X2, worm == 1 ? r.Y : r.Y2, head);
  constexpr std::array<int, 3> signs{1, 0, -1};
  const auto slotOf = [](Turn turn) -> std::size_t {
    return turn == Turn::Left ? 0 : turn == Turn::Straight ? 1 : 2;
  };
  const Turn wanted = towardsFood(r, head, lookahead.turnStep(), lookahead.stepLength());
  const Turn current = leftFlag == 1 ? Turn::Left : rightFlag == 1 ? Turn::Right : Turn::Straight;
  // The way to the food when it stays clear.
  std::array<int, 3> clear{};
  clear[slotOf(wanted)] = lookahead.bestClear(signs[slotOf(wanted)]);
  if (clear[slotOf(wanted)] > lookahead.ticks()) return wanted;
  // Otherwise the way that stays clear longest: the present turn when it is
  // as good (no key to change), then the way to the food, then straight on.
  for (std::size_t k = 0; k < clear.size(); ++k) {
    if (k != slotOf(wanted)) clear[k] = lookahead.bestClear(signs[k]);
  }
  const int best = *std::max_element(clear.begin(), clear.end());
  for (const Turn turn : {current, wanted, Turn::Straight, Turn::Left, Turn::Right}) {
    if (clear[slotOf(turn)] == best) return turn;
  }
  return wanted;
}

}  // namespace robustness
