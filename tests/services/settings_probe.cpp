// Runs settings store calls in a process of its own, as a run of the
// program would, and prints what it read. Commands, in order:
//   read NAME DEFAULT     prints NAME=VALUE
//   write NAME VALUE
//   loop NAME FIRST COUNT writes FIRST, FIRST+1, ... COUNT times
//   failed                prints failed=0 or failed=1
//   where                 prints where the values live
//   load L                reads hi-score L (A or B) as a run does at start,
//                         prints hi=VALUE
//   wait                  waits for a line on stdin
//   gameover L SCORE      the game-over rule for hi-score L, prints wrote=0/1
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "settings_store.h"

int main(int argc, char** argv) {
  vinelark::QtSettingsStore store;
  int hi = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string command = argv[i];
    auto arg = [&](int k) -> std::string {
      if (i + k >= argc) {
        std::fprintf(stderr, "settings_probe: %s needs more arguments\n", command.c_str());
        std::exit(2);
      }
      return argv[i + k];
    };
    if (command == "read") {
      const std::string name = arg(1);
      std::printf("%s=%d\n", name.c_str(), store.ReadInteger(name, std::stoi(arg(2))));
      i += 2;
    } else if (command == "write") {
      store.WriteInteger(arg(1), std::stoi(arg(2)));
      i += 2;
    } else if (command == "loop") {
      const std::string name = arg(1);
      const int first = std::stoi(arg(2));
      const int count = std::stoi(arg(3));
      for (int n = 0; n < count; ++n) store.WriteInteger(name, first + n);
      i += 3;
    } else if (command == "load") {
      hi = store.ReadInteger("Hiscore" + arg(1), 0);
      std::printf("hi=%d\n", hi);
      std::fflush(stdout);
      i += 1;
    } else if (command == "wait") {
      std::string line;
      std::getline(std::cin, line);
    } else if (command == "gameover") {
      const std::string game = arg(1);
      const bool wrote = vinelark::StoreBeatenHiScore(store, "Hiscore" + game, "HiScore" + game, hi, std::stoi(arg(2)));
      std::printf("wrote=%d\n", wrote ? 1 : 0);
      i += 2;
    } else if (command == "failed") {
      std::printf("failed=%d\n", store.WriteFailed() ? 1 : 0);
    } else if (command == "where") {
      std::printf("%s\n", store.Location().c_str());
    } else {
      std::fprintf(stderr, "settings_probe: unknown command %s\n", command.c_str());
      return 2;
    }
  }
  return 0;
}
