#include "host/output/temporary_names.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <memory>
#include <string_view>

#include "host/output/output_target.h"

namespace host::output {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view marker = ".kiemura-";
constexpr std::string_view tail = ".tmp";
constexpr std::size_t uniqueLength = 6;  // mkostemp's XXXXXX

// The longest name a file in `folder` may have.
std::size_t longestName(const fs::path& folder) {
  const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
  return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

// `name` cut to at most `room` bytes, never inside a UTF-8 character.
std::string_view cutName(std::string_view name, std::size_t room) {
  if (name.size() <= room) return name;
  std::size_t end = room;
  while (end > 0 && continuesCharacter(name[end])) --end;
  return name.substr(0, end);
}

std::string suffixOf(pid_t process) {
  return std::string(marker) + std::to_string(process) + std::string(tail);
}

// The process that left the temporary file `entry` beside the target named
// `name`, in a folder whose names are at most `longest` bytes, if it is one;
// 0 when it is not.
pid_t leftBy(std::string_view entry, std::string_view name, std::size_t longest) {
  const std::size_t markerAt = entry.rfind(marker);
  if (markerAt == std::string_view::npos) return 0;
  const std::string_view kept = entry.substr(0, markerAt);
  std::string_view rest = entry.substr(markerAt + marker.size());
  // The whole name, or one cut at its end to fit, at a character's start;
  // a cut leaves the longest name there was room for.
  constexpr std::size_t longestCharacter = 4;
  if (kept != name && (!name.starts_with(kept) || entry.size() + longestCharacter <= longest ||
                       continuesCharacter(name[kept.size()]))) {
    return 0;
  }
  pid_t process = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), process);
  if (error != std::errc() || process <= 0) return 0;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  if (!rest.starts_with(tail) || rest.size() != tail.size() + uniqueLength) return 0;
  for (const char c : rest.substr(tail.size())) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return 0;
  }
  return process;
}

bool processGone(pid_t process) { return kill(process, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string temporaryPattern(const fs::path& target) {
  const std::string suffix = suffixOf(getpid());
  const std::size_t longest = longestName(folderOf(target));
  const std::size_t fixed = suffix.size() + uniqueLength;
  const std::string name = target.filename().string();
  const std::size_t room = longest > fixed ? longest - fixed : 0;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path();
  return (folder / (std::string(cutName(name, room)) + suffix + "XXXXXX")).string();
}

void removeLeftoverTemporaries(const fs::path& target) {
  const fs::path folder = folderOf(target);
  const std::string name = target.filename().string();
  const std::size_t longest = longestName(folder);
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(opendir(folder.c_str()), closedir);
  if (!entries) return;  // opening the output will say why
  while (const dirent* entry = readdir(entries.get())) {
    const pid_t process = leftBy(entry->d_name, name, longest);
    if (process == 0 || process == getpid() || !processGone(process)) continue;
    const fs::path leftover = folder / entry->d_name;
    struct stat status {};
    if (lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode)) unlink(leftover.c_str());
  }
}

}  // namespace host::output
