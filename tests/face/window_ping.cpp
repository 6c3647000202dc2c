// How long a program's window leaves the window system waiting: finds the
// top-level window whose title begins with TITLE and, for SECONDS, sends it
// the window manager's ping (_NET_WM_PING) again as soon as the last one is
// answered. A window answers from its event loop, so the slowest answer is
// the longest time the window did not answer. Prints
//   pings N, longest unanswered M ms, median K ms
// Usage: perf_window_ping TITLE SECONDS
// With SECONDS 0 it sends one ping and waits for its answer (a minute at
// most): the tests' way to know that the window has taken every input sent
// before.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}

// The window whose name begins with the title, or none; under a window
// manager's frames too.
xcb_window_t Find(xcb_connection_t* c, xcb_window_t root, const std::string& title, int depth = 0) {
  xcb_window_t found = XCB_NONE;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (tree == nullptr) return found;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int n = xcb_query_tree_children_length(tree);
  for (int i = 0; i < n && found == XCB_NONE; ++i) {
    xcb_get_property_reply_t* name = xcb_get_property_reply(
        c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (name == nullptr) continue;
    const std::string value(static_cast<const char*>(xcb_get_property_value(name)),
                            static_cast<size_t>(xcb_get_property_value_length(name)));
    free(name);
    if (value.rfind(title, 0) == 0) found = children[i];
  }
  for (int i = 0; i < n && found == XCB_NONE && depth < 3; ++i) found = Find(c, children[i], title, depth + 1);
  free(tree);
  return found;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
    return 2;
  }
  const std::string title = argv[1];
  const auto length = std::chrono::duration<double>(std::atof(argv[2]));
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cannot reach the X server\n");
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_window_t window = XCB_NONE;
  for (int tries = 0; tries < 2000 && window == XCB_NONE; ++tries) {
    window = Find(c, root, title);
    if (window == XCB_NONE) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (window == XCB_NONE) {
    std::fprintf(stderr, "no window titled %s\n", title.c_str());
    return 1;
  }
  const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
  // The answer is sent to the root window, as to a window manager.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);

  std::vector<double> answers;
  uint32_t serial = 0;
  bool waiting = false;
  Clock::time_point sent;
  double longest = 0;
  const bool once = length.count() <= 0;
  const auto end =
      Clock::now() + (once ? std::chrono::minutes(1) : std::chrono::duration_cast<Clock::duration>(length));
  while (Clock::now() < end && !(once && !answers.empty())) {
    if (!waiting) {
      xcb_client_message_event_t event{};
      event.response_type = XCB_CLIENT_MESSAGE;
      event.format = 32;
      event.window = window;
      event.type = protocols;
      event.data.data32[0] = ping;
      event.data.data32[1] = ++serial;
      event.data.data32[2] = window;
      xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
      xcb_flush(c);
      sent = Clock::now();
      waiting = true;
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (message->type == protocols && message->data.data32[0] == ping && message->data.data32[1] == serial &&
            waiting) {
          const double took = Ms(Clock::now() - sent);
          answers.push_back(took);
          longest = std::max(longest, took);
          waiting = false;
        }
      }
      free(event);
    }
    if (xcb_connection_has_error(c)) break;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  // A ping still unanswered at the end counts for as long as it waited.
  if (waiting) longest = std::max(longest, Ms(Clock::now() - sent));
  if (answers.empty()) {
    std::printf("pings 0, longest unanswered %.0f ms\n", longest);
    return 1;
  }
  std::sort(answers.begin(), answers.end());
  std::printf("pings %zu, longest unanswered %.1f ms, median %.2f ms\n", answers.size(), longest,
              answers[answers.size() / 2]);
  xcb_disconnect(c);
  return 0;
}
