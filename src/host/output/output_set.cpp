/*
 * Compares the files of a run by identity rather than by spelling, then handles its outputs as a
 * group. findTargets comes first and yields the targets that outputs are opened on. publishAll
 * finishes every output before placeAll moves one, and stopAtFailure turns a write failure noted
 * in a buffer into an exception.
 */
#include "host/output/output_set.h"

#include "host/output/output_error.h"
#include "host/output/placement.h"

namespace host::output {
namespace {

struct Claimed {
  std::string label;  // "--trace t.txt"
  Identity identity;
};

std::string labelOf(const NamedFile& file) { return file.role + " " + file.name; }

// Existing files match by device and inode, so a hard link to an input counts as that input; files
// not there yet match by canonical path.
void claim(std::vector<Claimed>& claimed, std::string label, const Identity& identity) {
  for (const Claimed& earlier : claimed) {
    if (earlier.identity == identity) {
      throw SameFileError(earlier.label + " and " + label + " are the same file");
    }
  }
  claimed.push_back({std::move(label), identity});
}

}  // namespace

std::vector<std::optional<Target>> findTargets(const std::vector<NamedFile>& outputs,
                                               const std::vector<NamedFile>& inputs) {
  std::vector<Claimed> claimed;
  for (const NamedFile& input : inputs) {
    if (input.name.empty()) continue;
    // Only a regular file can be written over; a pipe or a terminal read
    // from and written to is no collision.
    if (const auto identity = inputIdentity(input.name)) claim(claimed, labelOf(input), *identity);
  }
  std::vector<std::optional<Target>> targets;
  for (const NamedFile& output : outputs) {
    std::optional<Target>& target = targets.emplace_back();
    // The empty entry stays, so that targets[i] still belongs to outputs[i].
    if (output.name.empty()) continue;
    target = findTarget(output.name);
    claim(claimed, labelOf(output), target->identity);
  }
  return targets;
}

void publishAll(const std::vector<Output*>& outputs) {
  // A full disk throws here, while every old file still stands.
  for (Output* output : outputs) output->finish();
  placeAll(outputs);
}

void stopAtFailure(const std::vector<Output*>& outputs) {
  for (Output* output : outputs) {
    if (const std::string message = output->untoldFailure(); !message.empty()) {
      throw OutputError(message);
    }
  }
}

}  // namespace host::output
