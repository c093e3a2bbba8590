#pragma once
// The command line's online options, the same in the game and in the
// headless peer: --host [--code CODE] [--port N] [--bind ADDR] or --join
// ADDRESS, either with --relay HOST:PORT.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "host/online/online_options.h"
#include "program_face.h"

namespace app {

struct OnlineCommand {
  bool host = false;
  std::string join;
  std::string relay;
  std::uint16_t port = host::online::defaultPort;
  std::string bind;
  std::string code;
  CLI::Option* hostOption = nullptr;
  CLI::Option* joinOption = nullptr;
};

// Adds the online options to `app`, stored in `command`.
void addOnlineOptions(CLI::App& app, OnlineCommand& command);
// The online game the parsed options ask for; nothing for neither --host
// nor --join. Throws UsageError when they make no sense together.
std::optional<host::online::OnlineOptions> onlineOptions(const OnlineCommand& command);

}  // namespace app
