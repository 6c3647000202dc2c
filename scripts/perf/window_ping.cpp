// Asks a window again and again whether it answers, as a window manager
// does (_NET_WM_PING): prints the longest time it did not, the number of
// pings and when the longest wait began. A window whose event loop is held
// up answers late; one that answers at once has its loop turning.
// Usage: perf_window_ping WINDOW_ID SECONDS
//   stops after SECONDS, or earlier on SIGINT or SIGTERM, and prints then.
#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : XCB_NONE;
  free(r);
  return atom;
}

volatile sig_atomic_t stopAsked = 0;
void AskStop(int) { stopAsked = 1; }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: perf_window_ping WINDOW_ID SECONDS\n");
    return 2;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  const double seconds = std::atof(argv[2]);
  signal(SIGINT, AskStop);
  signal(SIGTERM, AskStop);
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  // The answer is sent to the root window.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(c, "_NET_WM_PING");

  const Clock::time_point start = Clock::now();
  double longest = 0, longestAt = 0;
  long pings = 0;
  uint32_t serial = 0;
  while (!stopAsked && Ms(Clock::now() - start) < seconds * 1000) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = protocols;
    ev.data.data32[0] = ping;
    ev.data.data32[1] = ++serial;
    ev.data.data32[2] = window;
    const Clock::time_point sent = Clock::now();
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    bool answered = false;
    while (!answered && !stopAsked && Ms(Clock::now() - start) < seconds * 1000) {
      pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
      ::poll(&p, 1, 100);
      while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
          const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
          if (m->data.data32[0] == ping && m->data.data32[1] == serial) answered = true;
        }
        free(e);
      }
      if (xcb_connection_has_error(c)) return 1;
    }
    const double waited = Ms(Clock::now() - sent);
    ++pings;
    if (waited > longest) {
      longest = waited;
      longestAt = Ms(sent - start) / 1000;
    }
    struct timespec pause {
      0, 10'000'000
    };
    nanosleep(&pause, nullptr);
  }
  std::printf("longest unanswered %.0f ms (at %.1f s), %ld pings\n", longest, longestAt, pings);
  return 0;
}
