#pragma once
// The outputs of one run taken together: found and checked before the run,
// refused when two of them are one file or one of them is an input, and
// replaced all or none at the end.

#include <optional>
#include <string>
#include <vector>

#include "host/output/output.h"
#include "host/output/output_target.h"

namespace host::output {

// A file named on the command line, as it is named in messages
// ("--trace", "the script").
struct NamedFile {
  std::string role;
  std::string name;  // "" for none
};

// The targets of `outputs`, in order (each found by findTarget; nothing for
// an empty name); throws OutputError ("--trace t.txt and --checkpoints t.txt
// are the same file") when two outputs are one file or an output is one of
// the regular files in `inputs`.
std::vector<std::optional<Target>> findTargets(const std::vector<NamedFile>& outputs,
                                               const std::vector<NamedFile>& inputs);

// Finishes every output, then replaces every target: when one cannot be
// written, none is replaced and OutputError gives the reason.
void publishAll(const std::vector<Output*>& outputs);
// Throws the OutputError of the first of `outputs` whose writes have
// failed and whose failure is not yet told: a run that stops there.
void stopAtFailure(const std::vector<Output*>& outputs);

}  // namespace host::output
