/*
 * Adds the online options to a command-line parser and, once it has run, turns what it stored into
 * the settings of an online session. The two functions share an OnlineCommand: the parser writes
 * into its fields by reference, so it must stay alive and in place from `addOnlineOptions` through
 * parsing to `onlineOptions`. Rules between two options are left to the parser; those that depend
 * on more are checked afterwards and throw UsageError.
 */
#include "online_option.h"

#include "option_values.h"
#include "wire/code.h"
#include "wire/join.h"

namespace app {

void addOnlineOptions(CLI::App& app, OnlineCommand& command) {
  // Added first because --join excludes this option and --code, --port and --bind need it.
  command.hostOption = app.add_flag("--host", command.host,
                                    "host an online game for a friend: listen on --port (or\n"
                                    "meet at --relay) and print the code to give the friend")
                           ->disable_flag_override();
  command.joinOption = app.add_option("--join", command.join,
                                      "join a friend's online game: HOST:PORT/CODE as the\n"
                                      "friend's game printed it, or CODE with --relay")
                           ->option_text("ADDRESS")
                           ->check(filled())
                           ->excludes(command.hostOption);
  // No `needs` here: it would demand every option named, while either --host or --join will do.
  // `onlineOptions` checks that instead.
  app.add_option("--relay", command.relay,
                 "meet the friend at this kiemura-relay (with --host or\n"
                 "--join)")
      ->option_text("HOST:PORT")
      ->check(filled());
  app.add_option("--code", command.code,
                 "with --host: come back to the game of this session code\n"
                 "after this program stopped (within a minute), the same\n"
                 "--relay or --port as before")
      ->option_text("CODE")
      ->check(filled())
      ->needs(command.hostOption);
  app.add_option("--port", command.port,
                 "the port --host listens on, 7400 unless given (0: any\n"
                 "free one, printed)")
      ->option_text("N")
      ->transform(decimalIn(0, 65535))
      ->needs(command.hostOption);
  app.add_option("--bind", command.bind,
                 "the address --host listens on (without it, every one of\n"
                 "this machine's)")
      ->option_text("ADDR")
      ->check(filled())
      ->needs(command.hostOption);
}

std::optional<host::online::OnlineOptions> onlineOptions(const OnlineCommand& command) {
  // `count()` tells whether --join was given, so this is meaningful only after parsing.
  const bool joins = command.joinOption != nullptr && command.joinOption->count() > 0;
  if (!command.host && !joins) {
    if (!command.relay.empty()) throw UsageError("--relay needs --host or --join");
    return std::nullopt;
  }
  host::online::OnlineOptions options;
  if (!command.relay.empty()) {
    options.relay = wire::readAddress(command.relay);
    // The address reader also takes HOST:PORT/CODE, so a relay address that carries a code is
    // refused here.
    if (!options.relay || !options.relay->code.empty()) {
      throw UsageError("--relay: not a HOST:PORT: " + command.relay);
    }
  }
  if (joins) {
    options.side = host::online::Side::Join;
    options.join = command.join;
    try {
      // Called only for the JoinError it may throw, so a bad address is a command-line error
      // before any session starts; the text itself is passed on as typed.
      wire::joinTarget(command.join, options.relay);
    } catch (const wire::JoinError& error) {
      throw UsageError("--join " + command.join + ": " + error.what());
    }
    // --code, --port and --bind need no look here: they need --host, which --join excludes.
    return options;
  }
  if (options.relay && (!command.bind.empty() || command.port != host::online::defaultPort)) {
    throw UsageError("--port and --bind are for a game that listens itself, not with --relay");
  }
  if (!command.code.empty()) {
    const std::optional<std::string> code = wire::canonicalCode(command.code);
    if (!code) throw UsageError("--code: not a session code: " + command.code);
    options.code = *code;
  }
  options.port = command.port;
  // Without --bind, `listenAddress` keeps the default it was constructed with.
  if (!command.bind.empty()) options.listenAddress = command.bind;
  return options;
}

}  // namespace app
