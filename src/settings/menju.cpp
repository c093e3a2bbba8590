// Entering the settings screen: the per-visit resets, the values loaded for
// editing, and the fixed texts.

#include <cstddef>
#include <string_view>

#include "settings/screen_texts.h"
#include "settings/settings_keys.h"
#include "settings/settings_rows.h"
#include "settings/settings_screen.h"

namespace settings {

namespace {

using game::Record;
using platform::Pc;

// Both worms back at their start places, every older entry 0.
void resetHistories(Record& r) {
  r.X.fill(0);
  r.Y.fill(0);
  r.X2.fill(0);
  r.Y2.fill(0);
  r.X[0] = 420;
  r.Y[0] = 240;
  r.X2[0] = 220;
  r.Y2[0] = 240;
}

// Growth and starting length start every visit at 30 and 20, whatever was
// chosen before; the delay shows as the applied count over 20.
void resetPerVisitValues(Record& r) {
  r.PIT = 20;
  r.PIT2 = 20;
  r.KAS = 30;
  r.ZPEED = r.ZPD / 20;
  r.SCR = 0;
  r.SCR2 = 0;
}

// The movement system's row keeps the value of the last visit.
void loadValues(Record& r) {
  r.AR[0] = r.GOL1;
  r.AR[1] = r.GOL2;
  r.AR[2] = r.KAS;
  r.AR[3] = r.ZPEED;
  r.AR[4] = r.PIT;
  r.AR[6] = r.KOU;
  r.AR[7] = r.PEL;
}

void drawLabels(Pc& pc) {
  for (std::size_t k = 0; k < settingsRows.size(); ++k) {
    pc.locate(screenRowOf(static_cast<int>(k)), labelColumn);
    pc.printTextLine(settingsRows[k].label);
  }
}

void drawResults(const Record& r, Pc& pc) {
  const float results[] = {r.PARA, r.PART, r.PARP, r.PART2, r.PARP2};
  for (std::size_t k = 0; k < resultLabels.size(); ++k) {
    pc.locate(static_cast<int>(k) + 1, 1);
    pc.printText(resultLabels[k]);
    pc.printNumberLine(results[k]);
  }
}

void drawTextAt(Pc& pc, int row, int column, int colour, std::string_view text) {
  pc.setTextColour(colour);
  pc.locate(row, column);
  pc.printTextLine(text);
}

void drawFixedTexts(const Record& r, Pc& pc) {
  drawLabels(pc);
  drawResults(r, pc);
  drawTextAt(pc, footerRow, versionColumn, versionColour, versionLabel);
  drawTextAt(pc, footerRow, keyHintColumn, keyHintColour, keyHint);
  drawTextAt(pc, titleRow, titleColumn, titleColour, title);
  pc.setTextColour(plainColour);
}

}  // namespace

game::Routine MENJU(Record& r, Pc& pc) {
  resetHistories(r);
  resetPerVisitValues(r);
  // Clears the screen only when coming from a game's graphics mode; on the
  // first visit the texts go over what the screen showed before start-up.
  pc.setTextMode();
  pc.setTextColour(plainColour);
  loadValues(r);
  r.FO = firstStep;
  drawFixedTexts(r, pc);
  return game::Routine::SettingsPass;
}

}  // namespace settings
