// kiemura-relay: the meeting point of online Kiemura games whose players
// cannot reach each other directly. It pairs a host and a joiner by the
// session code it gives the host, passes their messages between them, and
// forgets the game when it ends. Runs until SIGINT or SIGTERM (exit status
// 0); a command line it cannot use, or an address it cannot listen on, is
// one line and exit status 2.

#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>

#include "option_values.h"
#include "program_face.h"
#include "relay/relay.h"
#include "wire/address.h"

namespace {

// A command line it cannot use, or an address it cannot listen on, is
// status 2.
constexpr app::ProgramFace face("kiemura-relay", app::usageStatus);

struct Options {
  std::string listen = "0.0.0.0:7401";
  std::uint64_t maxSessions = relay::Settings{}.maxSessions;
  std::uint64_t idleSeconds = 120;
  std::uint64_t hostWaitSeconds = 30 * 60;
  std::uint64_t rejoinSeconds = 60;
  std::uint64_t drainSeconds = 60;
  std::uint64_t helloSeconds = 10;
  std::uint64_t rate = 200;
  std::uint64_t burst = 400;
};

void describeOptions(CLI::App& app, Options& options) {
  app.set_version_flag("--version", "kiemura-relay " KIEMURA_VERSION);
  app.add_option("--listen", options.listen,
                 "the address and port to listen on (port 0: any free one)")
      ->type_name("ADDR:PORT")
      ->capture_default_str();
  const auto number = [&](const char* name, std::uint64_t& value, const char* what,
                          std::uint64_t min) {
    app.add_option(name, value, what)
        ->type_name("N")
        ->transform(app::decimalIn(min, 1'000'000'000))
        ->capture_default_str();
  };
  number("--max-sessions", options.maxSessions, "the most games open at once", 1);
  number("--idle", options.idleSeconds, "seconds a paired game may pass without a message", 1);
  number("--host-wait", options.hostWaitSeconds, "seconds a host waits for a friend to join", 1);
  number("--rejoin", options.rejoinSeconds, "seconds a player who left may take to come back", 1);
  number("--drain", options.drainSeconds,
         "seconds the games may play on after SIGTERM, no new one taken", 0);
  number("--hello", options.helloSeconds, "seconds a new connection may take to say hello", 1);
  number("--rate", options.rate, "messages per second each player may send", 1);
  number("--burst", options.burst, "messages each player may send at once", 1);
}

relay::Settings settingsFrom(const Options& options, const wire::Address& listen) {
  using std::chrono::seconds;
  relay::Settings settings;
  settings.address = listen.host;
  // The address holds its port as text. It must be a number from 0 to 65535, because the cast
  // keeps only the low 16 bits: 65537 would become 1.
  settings.port = static_cast<std::uint16_t>(std::stoi(listen.port));
  settings.maxSessions = options.maxSessions;
  settings.limits.idle = seconds(options.idleSeconds);
  settings.limits.hostAlone = seconds(options.hostWaitSeconds);
  settings.limits.rejoin = seconds(options.rejoinSeconds);
  settings.limits.hello = seconds(options.helloSeconds);
  settings.limits.messagesPerSecond = static_cast<double>(options.rate);
  settings.limits.messageBurst = static_cast<double>(options.burst);
  return settings;
}

int relayMain(int argc, char** argv) {
  Options options;
  CLI::App app{"Pairs the players of online Kiemura games and passes their messages.",
               "kiemura-relay"};
  describeOptions(app, options);
  if (const std::optional<int> status = face.readCommandLine(app, argc, argv)) return *status;
  const auto listen = wire::readAddress(options.listen);
  if (!listen || !listen->code.empty()) {
    throw app::UsageError("--listen: not an ADDR:PORT: " + options.listen);
  }
  boost::asio::io_context context;
  relay::Relay relay(context, settingsFrom(options, *listen));
  std::cout << "kiemura-relay: listening on " << options.listen.substr(0, options.listen.rfind(':'))
            << ':' << relay.port() << std::endl;
  // SIGTERM drains: no new game, the games playing let finish up to the
  // bound. SIGINT, or a second signal, stops at once.
  boost::asio::signal_set stop(context, SIGINT, SIGTERM);
  stop.async_wait([&](const boost::system::error_code& error, int number) {
    if (error) return;
    if (number == SIGINT) {
      context.stop();
      return;
    }
    relay.drain(std::chrono::seconds(options.drainSeconds), [&] { context.stop(); });
    stop.async_wait([&](const boost::system::error_code&, int) { context.stop(); });
  });
  context.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return face.run([&] { return relayMain(argc, argv); });
}
