// kiemura: the game in a window on the desktop.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "host/desktop/desktop_game.h"
#include "host/output/output_error.h"
#include "online_option.h"
#include "option_values.h"
#include "program_face.h"

namespace {

// A file it cannot read or write, a window it cannot open: status 1.
constexpr app::ProgramFace face("kiemura", app::failureStatus);

constexpr const char* description =
    "Kiemura, a worm game for one or two players on an emulated PC, in a window\n"
    "on the desktop. It starts full screen; F11 switches to a window and back.\n";

// Printed below the options by --help, through `app.footer`; as a raw string its line breaks and
// columns reach the terminal exactly as typed here.
constexpr const char* keys = R"(Keys in a game:
  Left / Right, keypad 4 / 6   player 1 turns to the worm's own left / right
  Up, keypad 8                 player 1 boosts (one player, score above 0)
  A / D                        player 2 turns to the worm's own left / right
  Esc                          ends the game
Keys on the settings screen:
  Up / Down                    moves the highlight by one row
  Left / Right                 changes the highlighted value (held: faster)
  Enter                        starts a game
  Esc                          leaves the program
In the window:
  F11                          full screen or a window
Online (kiemura --host, and the friend kiemura --join): the host is
  player 1; the friend is player 2 and steers with A / D or Left / Right.
Gamepads (the first plays for player 1, the second for player 2):
  D-pad or stick left / right  that player's worm turns, as its keys do
  South button, D-pad up       player 1 boosts, as Up does
  Start / Back                 Enter / Esc
  On the settings screen the D-pad and the stick are the arrow keys.)";

// The options as the program names them: each with the word for its value,
// if it takes one, and what it does; which options exclude each other is
// said in words.
class HelpFormatter : public CLI::Formatter {
 public:
  // Replaces the library's own text after an option's name, which would also list types and the
  // options it needs or excludes. With option text "N" the entry reads "--scale N"; a flag such as
  // --window has none and gets nothing.
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string& value = option->get_option_text();
    return value.empty() ? "" : " " + value;
  }
};

// Registers the options, parses, then turns the parsed values into GameOptions and plays. The
// options hold references to the locals here, so those must live until parsing is done. A
// UsageError thrown on the way is left to `face.run`, which makes it status 2.
int gameMain(int argc, char** argv) {
  host::desktop::GameOptions options;
  // These two flags are kept apart from `options` because the game stores them in another form:
  // `fullScreen` is the opposite of `window`, and `integerScale` selects a Scaling value. Both are
  // carried over after parsing.
  bool window = false;
  bool integerScale = false;
  CLI::App app{description, "kiemura"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.get_formatter()->column_width(22);
  app.footer(keys);
  // Without `disable_flag_override` the library would accept "--window=false"; with it, that is
  // refused and reported as "--window takes no value".
  app.add_flag("--window", window, "start in a resizable window, not full screen")
      ->disable_flag_override();
  // `transform` rather than `check`, since decimalIn rewrites the text before it is stored: "02"
  // becomes "2", a window of 1280 by 960, while "0" and "17" are refused.
  app.add_option("--scale", options.window.scale,
                 "the window's size at the start: N x 640 by N x 480\n"
                 "pixels, N from 1 to 16 (without it, the largest whole\n"
                 "size that fits the desktop)")
      ->option_text("N")
      ->transform(app::decimalIn(1, 16));
  app.add_flag("--integer-scale", integerScale,
               "enlarge the picture by whole factors only, with black\n"
               "around it (without it, by the largest whole factor and\n"
               "the small rest smoothly, so only pixel edges blend)")
      ->disable_flag_override();
  // The pointer is kept so that --replay can exclude this option further down.
  CLI::Option* record = app.add_option("--record", options.record,
                                       "write the run as a replay to FILE as it goes (played\n"
                                       "by kiemura --replay FILE or kiemura-sim FILE); online,\n"
                                       "the session's replay, at its end")
                            ->option_text("FILE")
                            ->check(app::fileName());
  CLI::Option* paceReport = app.add_flag("--pace-report", options.paceReport,
                                         "at the end, print how late ticks started, how fast keys\n"
                                         "reached the screen and how long frames took")
                                ->disable_flag_override();
  app::OnlineCommand online;
  app::addOnlineOptions(app, online);
  // Has to come after --record, --pace-report and `addOnlineOptions`: `excludes` needs options
  // that already exist, and `online.hostOption` and `online.joinOption` are null until then. An
  // exclusion holds in both directions, so the other options need no rule of their own.
  app.add_option("--replay", options.replay,
                 "play the replay in FILE at real pace instead of a game\n"
                 "at the keyboard; not with --record, --pace-report,\n"
                 "--host or --join")
      ->option_text("FILE")
      ->check(app::fileName())
      ->excludes(record)
      ->excludes(paceReport)
      ->excludes(online.hostOption)
      ->excludes(online.joinOption);
  app.add_option("--checkpoints", options.checkpoints,
                 "write the record and a screen hash to FILE at every\n"
                 "game end and at the end, as kiemura-sim --checkpoints does")
      ->option_text("FILE")
      ->check(app::fileName());
  // Last in the list of options.
  app.set_help_flag("-h,--help", "show these options and the keys, then leave");
  app.set_version_flag("--version", "kiemura " KIEMURA_VERSION,
                       "show kiemura's version, then leave");
  // Also returns for --help and --version, with status 0, so nothing below runs for them.
  if (const std::optional<int> status = face.readCommandLine(app, argc, argv)) return *status;
  options.online = app::onlineOptions(online);
  options.window.fullScreen = !window;
  if (integerScale) options.window.scaling = host::desktop::Scaling::Whole;
  try {
    return host::desktop::playGame(options, std::cout, std::cerr);
  } catch (const host::output::SameFileError& error) {
    // Turned into a UsageError to end with status 2; `face` gives other errors failureStatus.
    throw app::UsageError(error.what());  // two of the files named are one
  }
}

}  // namespace

int main(int argc, char** argv) {
  return face.run([&] { return gameMain(argc, argv); });
}
