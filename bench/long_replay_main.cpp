// kiemura-long-replay: writes the long replay the simulator is timed on, a
// script for kiemura-sim. Usage: kiemura-long-replay GAMES FILE

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "long_replay.h"
#include "run/script.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kiemura-long-replay GAMES FILE\n";
    return 2;
  }
  const int games = std::atoi(argv[1]);
  if (games < 1) {
    std::cerr << "kiemura-long-replay: GAMES must be 1 or more\n";
    return 2;
  }
  std::ofstream out(argv[2]);
  out << "# " << games << " games at the default settings, played by the automatic player\n"
      << run::formatScript(bench::longReplay(games));
  if (!out) {
    std::cerr << "kiemura-long-replay: cannot write " << argv[2] << '\n';
    return 2;
  }
  return 0;
}
