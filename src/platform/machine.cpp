#include "platform/machine.h"

#include <cmath>

#include "platform/costs.h"

namespace platform {

namespace {

// A float counter stops counting at 2^24 (adding 1 no longer changes it), so
// a busy wait over that many passes would never end. The game never asks for
// one; the machine stops it there instead of hanging.
constexpr std::uint64_t busyWaitPassLimit = 16'777'216;

}  // namespace

Machine::Machine(std::int64_t startHundredths) : timeOfDay_(startHundredths) {}

void Machine::setGraphicsMode() {
  charge(cost::setMode);
  screen_.setGraphicsMode();
}

void Machine::setTextMode() {
  charge(cost::setMode);
  screen_.setTextMode();
}

void Machine::chargeDrawing(int pixelsWritten) {
  charge(cost::drawCall + cost::drawPixel * pixelsWritten);
}

void Machine::drawLine(float x1, float y1, float x2, float y2, int colour) {
  chargeDrawing(screen_.drawLine(x1, y1, x2, y2, colour));
}

void Machine::drawBox(float x1, float y1, float x2, float y2, int colour) {
  chargeDrawing(screen_.drawBox(x1, y1, x2, y2, colour));
}

void Machine::drawFilledBox(float x1, float y1, float x2, float y2, int colour) {
  chargeDrawing(screen_.drawFilledBox(x1, y1, x2, y2, colour));
}

int Machine::readPixel(float x, float y) {
  charge(cost::readPixel);
  return screen_.readPixel(x, y);
}

void Machine::setTextColour(int colour) {
  charge(cost::textState);
  screen_.setTextColour(colour);
}

void Machine::locate(int row, int column) {
  charge(cost::textState);
  screen_.locate(row, column);
}

void Machine::chargePrinting(int characters) {
  // In graphics mode each character repaints its whole cell.
  const Nanoseconds perCharacter =
      screen_.mode() == ScreenMode::Graphics ? cost::graphicsCharacter : cost::textCharacter;
  charge(perCharacter * characters);
}

void Machine::printText(std::string_view utf8) { chargePrinting(screen_.printText(utf8)); }

void Machine::printTextLine(std::string_view utf8) { chargePrinting(screen_.printTextLine(utf8)); }

void Machine::printNumberLine(float value) { chargePrinting(screen_.printNumberLine(value)); }

void Machine::printIntegerLine(std::int16_t value) {
  chargePrinting(screen_.printIntegerLine(value));
}

int Machine::readScanCode() {
  charge(cost::readScanCode);
  syncHost();
  keyboard_.advanceTo(now());
  return keyboard_.readPort();
}

void Machine::flushTypeAhead() {
  charge(cost::typeAheadAccess);
  keyboard_.advanceTo(now());
  keyboard_.flushTypeAhead();
}

void Machine::discardKey() {
  charge(cost::typeAheadAccess);
  keyboard_.advanceTo(now());
  keyboard_.discardKey();
}

void Machine::setKeyboardStatusFlags(std::uint8_t flags) {
  charge(cost::setStatusFlags);
  keyboard_.advanceTo(now());
  keyboard_.setStatusFlags(flags);
}

float Machine::clockSeconds() {
  charge(cost::clockOrRandom);
  return timeOfDay_.clockSeconds(now());
}

void Machine::seedRandomFromClock() {
  charge(cost::clockOrRandom);
  random_.seed(static_cast<std::uint32_t>(timeOfDay_.hundredths(now()) % Random::modulus));
}

float Machine::random() {
  charge(cost::clockOrRandom);
  return random_.next();
}

float Machine::busyWait(float count) {
  // NaN and counts below 1 make no pass.
  std::uint64_t passes = 0;
  if (count >= static_cast<float>(busyWaitPassLimit)) {
    passes = busyWaitPassLimit;
  } else if (count >= 1.0F) {
    passes = static_cast<std::uint64_t>(std::floor(count));
  }
  charge(static_cast<Nanoseconds>(passes) * cost::busyWaitPass);
  busyWaitPasses_ += passes;
  syncHost();
  return static_cast<float>(passes + 1);
}

void Machine::endProgram() {
  ended_ = true;
  exitStatus_ = 0;
  // The PC started in text mode; leave it as it was found.
  if (screen_.mode() != ScreenMode::Text) setTextMode();
}

void Machine::syncHost() {
  if (host_ != nullptr) host_->sync(*this);
}

}  // namespace platform
