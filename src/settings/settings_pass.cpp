// One pass of the settings loop: the key read, the highlight moved or the
// selected value changed with its held-key acceleration, every value clamped,
// shown and applied.

#include <cstddef>

#include "platform/numbers.h"
#include "settings/screen_texts.h"
#include "settings/settings_keys.h"
#include "settings/settings_rows.h"
#include "settings/settings_screen.h"

namespace settings {

namespace {

using game::Record;
using platform::Pc;
using platform::roundToInteger;

float rounded(float value) { return roundToInteger(value); }

float& selectedValue(Record& r) { return r.AR[roundToInteger(r.VL)]; }

// Up and Down count only when their code is new, so a held key moves the
// highlight by one row.
void moveSelection(Record& r) {
  if (r.KO == code::up && r.KE != code::up && r.VL > 0) {
    r.SU = action::up;
    r.VL = r.VL - 1;
  }
  if (r.KO == code::down && r.KE != code::down && r.VL < game::settingsCount - 1) {
    r.SU = action::down;
    r.VL = r.VL + 1;
  }
}

// Left and Right change the value by FO! on every pass and by a further 1
// when their code is new.
void changeSelectedValue(Record& r) {
  if (r.KO == code::left) {
    r.SU = action::left;
    selectedValue(r) = selectedValue(r) - r.FO;
  }
  if (r.KO == code::right) {
    r.SU = action::right;
    selectedValue(r) = selectedValue(r) + r.FO;
  }
  if (r.KO == code::left && r.KE != code::left) {
    r.SU = action::left;
    selectedValue(r) = selectedValue(r) - 1;
  }
  if (r.KO == code::right && r.KE != code::right) {
    r.SU = action::right;
    selectedValue(r) = selectedValue(r) + 1;
  }
}

// The held-key acceleration: FO! restarts after a pass without action and
// grows on every pass that repeats the previous pass's action, two idle
// passes in a row included (intended: the next press then starts a little
// faster).
void accelerate(Record& r) {
  if (r.SU == action::none) r.FO = restartStep;
  if (r.SU == r.SUU) r.FO = r.FO + stepGrowth;
  r.SUU = r.SU;
  r.SU = action::none;
}

void clampValues(Record& r) {
  for (std::size_t k = 0; k < settingsRows.size(); ++k) {
    if (r.AR[k] > settingsRows[k].highest) r.AR[k] = settingsRows[k].highest;
    if (r.AR[k] < settingsRows[k].lowest) r.AR[k] = settingsRows[k].lowest;
  }
}

void showValues(const Record& r, Pc& pc) {
  for (int k = 0; k < game::settingsCount; ++k) {
    pc.setTextColour(r.VL == static_cast<float>(k) ? selectedColour : plainColour);
    pc.locate(screenRowOf(k), valueColumn);
    pc.printIntegerLine(roundToInteger(r.AR[k]));
  }
  pc.setTextColour(plainColour);
}

// The fine system takes steps half as long, so lengths and growth double.
void applyValues(Record& r) {
  r.GOL1 = rounded(r.AR[0]);
  r.GOL2 = rounded(r.AR[1]);
  r.KAS = rounded(r.AR[growthRow]);
  r.ZPEED = rounded(r.AR[delayRow] * 20);
  r.PIT = rounded(r.AR[4]);
  r.ZP = r.ZPEED;
  r.ZPD = r.ZPEED;
  r.SYS = rounded(r.AR[systemRow]);
  r.KOU = rounded(r.AR[6]);
  r.PEL = rounded(r.AR[7]);
  if (r.SYS == 1) {
    r.PIT = r.PIT * 2;
    r.KAS = r.KAS * 2;
  }
  r.PIT2 = r.PIT;
}

}  // namespace

game::Routine settingsPass(Record& r, Pc& pc) {
  pc.discardKey();
  r.KO = static_cast<float>(pc.readScanCode());
  if (r.KO == code::esc) {
    pc.endProgram();
    return game::Routine::End;
  }
  moveSelection(r);
  changeSelectedValue(r);
  accelerate(r);
  clampValues(r);
  showValues(r, pc);
  r.KE = r.KO;
  applyValues(r);
  return r.KO == code::enter ? game::Routine::JEE : game::Routine::SettingsPass;
}

}  // namespace settings
