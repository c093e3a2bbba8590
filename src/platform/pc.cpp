#include "platform/pc.h"

#include <cmath>

#include "platform/costs.h"

namespace platform {

namespace {

// A float counter stops counting at 2^24 (adding 1 no longer changes it), so
// a busy wait over that many passes would never end. The game never asks for
// one; the machine stops it there instead of hanging.
constexpr std::uint64_t busyWaitPassLimit = 16'777'216;

}  // namespace

Pc::Pc(std::int64_t startHundredths) : timeOfDay_(startHundredths) {}

void Pc::setGraphicsMode() {
  charge(cost::setMode);
  screen_.setGraphicsMode();
}

void Pc::setTextMode() {
  charge(cost::setMode);
  screen_.setTextMode();
}

void Pc::chargeDrawing(int pixelsWritten) {
  charge(cost::drawCall + cost::drawPixel * pixelsWritten);
}

void Pc::drawLine(float x1, float y1, float x2, float y2, int colour) {
  chargeDrawing(screen_.drawLine(x1, y1, x2, y2, colour));
}

void Pc::drawBox(float x1, float y1, float x2, float y2, int colour) {
  chargeDrawing(screen_.drawBox(x1, y1, x2, y2, colour));
}

void Pc::drawFilledBox(float x1, float y1, float x2, float y2, int colour) {
  chargeDrawing(screen_.drawFilledBox(x1, y1, x2, y2, colour));
}

int Pc::readPixel(float x, float y) {
  charge(cost::readPixel);
  return screen_.readPixel(x, y);
}

void Pc::setTextColour(int colour) {
  charge(cost::textState);
  screen_.setTextColour(colour);
}

void Pc::locate(int row, int column) {
  charge(cost::textState);
  screen_.locate(row, column);
}

void Pc::chargePrinting(int characters) {
  // In graphics mode each character repaints its whole cell.
  const Nanoseconds perCharacter =
      screen_.mode() == ScreenMode::Graphics ? cost::graphicsCharacter : cost::textCharacter;
  charge(perCharacter * characters);
}

void Pc::printText(std::string_view utf8) { chargePrinting(screen_.printText(utf8)); }

void Pc::printTextLine(std::string_view utf8) { chargePrinting(screen_.printTextLine(utf8)); }

void Pc::printNumberLine(float value) { chargePrinting(screen_.printNumberLine(value)); }

void Pc::printIntegerLine(std::int16_t value) { chargePrinting(screen_.printIntegerLine(value)); }

int Pc::readScanCode() {
  charge(cost::readScanCode);
  keyboard_.advanceTo(clock_.now());
  return keyboard_.readPort();
}

void Pc::flushTypeAhead() {
  charge(cost::typeAheadAccess);
  keyboard_.advanceTo(clock_.now());
  keyboard_.flushTypeAhead();
}

void Pc::discardKey() {
  charge(cost::typeAheadAccess);
  keyboard_.advanceTo(clock_.now());
  keyboard_.discardKey();
}

void Pc::setKeyboardStatusFlags(std::uint8_t flags) {
  charge(cost::setStatusFlags);
  keyboard_.advanceTo(clock_.now());
  keyboard_.setStatusFlags(flags);
}

float Pc::clockSeconds() {
  charge(cost::clockOrRandom);
  return timeOfDay_.clockSeconds(clock_.now());
}

void Pc::seedRandomFromClock() {
  charge(cost::clockOrRandom);
  random_.seed(static_cast<std::uint32_t>(timeOfDay_.hundredths(clock_.now()) % Random::modulus));
}

float Pc::random() {
  charge(cost::clockOrRandom);
  return random_.next();
}

float Pc::busyWait(float count) {
  // NaN and counts below 1 make no pass.
  std::uint64_t passes = 0;
  if (count >= static_cast<float>(busyWaitPassLimit)) {
    passes = busyWaitPassLimit;
  } else if (count >= 1.0F) {
    passes = static_cast<std::uint64_t>(std::floor(count));
  }
  charge(static_cast<Nanoseconds>(passes) * cost::busyWaitPass);
  busyWaitPasses_ += passes;
  return static_cast<float>(passes + 1);
}

void Pc::endProgram() {
  ended_ = true;
  exitStatus_ = 0;
  // The PC started in text mode; leave it as it was found.
  if (screen_.mode() != ScreenMode::Text) setTextMode();
}

}  // namespace platform
