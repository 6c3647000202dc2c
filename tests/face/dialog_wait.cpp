// Starts a program and watches the X server for its window with a title
// beginning with TITLE: prints the milliseconds from the launch until the
// window was mapped and until it was painted, then ends the program.
// "Painted" means its pixels hold both black background and white text;
// an unpainted window is all one colour.
// Usage: perf_dialog_wait TITLE PROGRAM [ARGS...]

#include <cstdio>
#include <string>
#include <thread>

#include "xcb_watch.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const std::string title = argv[1];
  xcb_connection_t* c = perf::Connect();
  if (c == nullptr) return 2;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

  const auto t0 = perf::Clock::now();
  const pid_t child = perf::Launch(argv + 2);
  double mapped = -1, painted = -1;
  while (painted < 0 && perf::MsSince(t0) < 10000) {
    const xcb_window_t w = perf::FindMapped(c, root, title);
    if (w != XCB_NONE) {
      if (mapped < 0) mapped = perf::MsSince(t0);
      if (perf::DialogPainted(c, w)) painted = perf::MsSince(t0);
    }
    if (painted < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  perf::End(child, c);
  if (painted < 0) {
    std::fprintf(stderr, "no painted window \"%s\" within 10 s\n", title.c_str());
    return 1;
  }
  std::printf("%.1f %.1f\n", mapped, painted);
  return 0;
}
