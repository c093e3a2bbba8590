/*
 * Moves finished temporary files onto their targets in two passes, checks and then renames,
 * skipping outputs that have no temporary file waiting.
 */
#include "host/output/placement.h"

#include <utility>

#include "host/output/output_error.h"
#include "host/output/temporaries.h"

namespace host::output {

void takePlaces(const std::vector<Output*>& outputs) {
  // Held until the last keepPlace: after an exchange the temporary's name holds the old file,
  // which the signal handler would delete.
  const StopSignalsHeld held;
  std::vector<std::pair<Output*, Output::Placing>> taken;
  try {
    for (Output* output : outputs) {
      if (output->waitsForItsPlace()) taken.emplace_back(output, output->takePlace());
    }
  } catch (const OutputError&) {
    for (auto place = taken.rbegin(); place != taken.rend(); ++place) {
      place->first->giveBackPlace(place->second);
    }
    throw;
  }
  // Deletes the old files, so it waits until no place needs giving back.
  for (auto& [output, placing] : taken) output->keepPlace(placing);
}

void placeAll(const std::vector<Output*>& outputs) {
  for (Output* output : outputs) {
    if (output->waitsForItsPlace()) output->checkPlace();
  }
  takePlaces(outputs);
}

}  // namespace host::output
