// A recorded game's text on standard input sealed as a state on standard
// output (its check sum line added), for the probes of big states.
// Usage: perf_seal_state < game.txt > state.txt
#include <iostream>
#include <iterator>
#include <string>

#include "state_file.h"

int main() {
  std::string text{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  std::cout << vinelark::SealState(std::move(text));
  return std::cout ? 0 : 1;
}
