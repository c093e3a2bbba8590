#pragma once
// Finished outputs put in place of their targets, all or none: every target
// is checked first (the temporary file still beside it, its folder still
// there and taking files), then each temporary file is exchanged with its
// target, so that the old file stands under the temporary's name until all
// have taken their places; if one cannot, those that did give them back.

#include <vector>

#include "host/output/output.h"

namespace host::output {

// Puts every finished output in place of its target; throws OutputError
// (and replaces none) when one cannot be.
void placeAll(const std::vector<Output*>& outputs);

// The places taken, without the checks first: when one cannot be taken,
// those taken are given back and OutputError tells why. placeAll's second
// half.
void takePlaces(const std::vector<Output*>& outputs);

}  // namespace host::output
