// Starts a program, waits for its start-up dialog (title beginning with
// DIALOG) to be painted, clicks the dialog's point BX,BY as a user would
// (through the X server's test extension) and prints the milliseconds from
// the click until the window titled WINDOW is painted on the screen, then
// ends the program. "Painted" means most of the window's middle row, read
// off the screen, is no longer the black root it was mapped over.
// Usage: perf_play_wait DIALOG WINDOW BX BY PROGRAM [ARGS...]
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "xcb_watch.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool ShownOnScreen(xcb_connection_t* c, const xcb_screen_t* screen, xcb_window_t w) {
  perf::Place at;
  if (!perf::PlaceOf(c, screen->root, w, at)) return false;
  const int left = std::max(at.x, 0), right = std::min(at.x + at.width, int(screen->width_in_pixels));
  const int row = at.y + at.height / 2;
  if (right - left < 16 || row < 0 || row >= screen->height_in_pixels) return false;
  int black = 0, white = 0, all = 0;
  if (!perf::CountPixels(c, screen->root, left, row, right - left, 1, black, white, all) || all == 0) return false;
  return black * 10 < all * 6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s DIALOG WINDOW BX BY PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const std::string dialogTitle = argv[1], windowTitle = argv[2];
  const int bx = std::atoi(argv[3]), by = std::atoi(argv[4]);
  xcb_connection_t* c = perf::Connect();
  if (c == nullptr) return 2;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t root = screen->root;

  const pid_t child = perf::Launch(argv + 5);
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "%s\n", what);
    perf::End(child, c);
    return 1;
  };
  const auto launched = perf::Clock::now();
  xcb_window_t dialog = XCB_NONE;
  while (perf::MsSince(launched) < 10000) {
    dialog = perf::FindMapped(c, root, dialogTitle);
    if (dialog != XCB_NONE && perf::DialogPainted(c, dialog)) break;
    dialog = XCB_NONE;
    Sleep(2);
  }
  if (dialog == XCB_NONE) return fail("no painted start-up dialog within 10 s");
  Sleep(300);  // the dialog settles; nothing else is going on
  perf::Place at;
  if (!perf::PlaceOf(c, root, dialog, at)) return fail("the dialog went away");
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(at.x + bx),
                      static_cast<int16_t>(at.y + by), 0);
  xcb_flush(c);
  Sleep(200);

  const auto clicked = perf::Clock::now();
  xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(c);
  double painted = -1;
  while (painted < 0 && perf::MsSince(clicked) < 10000) {
    const xcb_window_t w = perf::FindMapped(c, root, windowTitle);
    if (w != XCB_NONE && ShownOnScreen(c, screen, w)) {
      painted = perf::MsSince(clicked);
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  perf::End(child, c);
  if (painted < 0) {
    std::fprintf(stderr, "no painted window \"%s\" within 10 s of the click\n", windowTitle.c_str());
    return 1;
  }
  std::printf("%.1f\n", painted);
  return 0;
}
