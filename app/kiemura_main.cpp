// kiemura: the game in a window on the desktop.

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "decimal_option.h"
#include "host/desktop/desktop_game.h"

namespace {

int gameMain(int argc, char** argv) {
  host::desktop::GameOptions options;
  bool window = false;
  CLI::App app{"Kiemura, a worm game for one or two players, on an emulated PC.", "kiemura"};
  app.set_version_flag("--version", "kiemura " KIEMURA_VERSION);
  app.add_flag("--window", window, "start in a window instead of full-screen (F11 toggles)");
  app.add_option("--scale", options.window.scale, "initial window size: N x 640 by N x 480 pixels")
      ->transform(app::decimalIn(1, 16));
  CLI::Option* paceReport =
      app.add_flag("--pace-report", options.paceReport,
                   "print how late ticks started, how fast keys reached the screen and how long "
                   "frames took, at exit");
  CLI::Option* record = app.add_option("--record", options.record,
                                       "write a replay of the whole run to FILE as it goes")
                            ->type_name("FILE");
  app.add_option("--replay", options.replay,
                 "play the replay in FILE at real pace instead of a game at the keyboard")
      ->type_name("FILE")
      ->excludes(record)
      ->excludes(paceReport);
  app.add_option("--checkpoints", options.checkpoints,
                 "write the record and a screen hash at every game end to FILE, as kiemura-sim "
                 "--checkpoints does")
      ->type_name("FILE");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    std::cerr << "kiemura: " << error.what() << '\n';
    return host::desktop::usageStatus;
  }
  options.window.fullScreen = !window;
  return host::desktop::playGame(options, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return gameMain(argc, argv);
  } catch (const std::exception& error) {
    // What the game cannot go on from (no memory left, a broken library): a
    // line saying so and status 1 instead of an abort.
    std::cerr << "kiemura: " << error.what() << '\n';
  }
  return 1;
}
