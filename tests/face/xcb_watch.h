// What the start-up timing tools ask the X server: the mapped top-level
// window of a title, where it is, and whether it has been painted yet.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace perf {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The mapped top-level window whose name begins with the title, or none.
inline xcb_window_t FindMapped(xcb_connection_t* c, xcb_window_t root, const std::string& title) {
  xcb_window_t found = XCB_NONE;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
  if (!tree) return found;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int n = xcb_query_tree_children_length(tree);
  for (int i = 0; i < n && found == XCB_NONE; ++i) {
    xcb_get_property_reply_t* name = xcb_get_property_reply(
        c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (!name) continue;
    const int len = xcb_get_property_value_length(name);
    const std::string value(static_cast<const char*>(xcb_get_property_value(name)), static_cast<size_t>(len));
    free(name);
    if (value.rfind(title, 0) != 0) continue;
    xcb_get_window_attributes_reply_t* attr =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
    if (attr && attr->map_state == XCB_MAP_STATE_VIEWABLE) found = children[i];
    free(attr);
  }
  free(tree);
  return found;
}

struct Place {
  int x = 0, y = 0, width = 0, height = 0;
};

// Where the window is on the root window.
inline bool PlaceOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t w, Place& place) {
  xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (!geo) return false;
  place.width = geo->width;
  place.height = geo->height;
  free(geo);
  xcb_translate_coordinates_reply_t* at =
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
  if (!at) return false;
  place.x = at->dst_x;
  place.y = at->dst_y;
  free(at);
  return true;
}

// Counts the pixels of a rectangle of a drawable (24-bit depth, BGRx) that
// are near black and near white.
inline bool CountPixels(xcb_connection_t* c, xcb_drawable_t d, int x, int y, int width, int height, int& black,
                        int& white, int& all) {
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, static_cast<int16_t>(x), static_cast<int16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
      nullptr);
  if (!image) return false;
  const uint8_t* p = xcb_get_image_data(image);
  const int bytes = xcb_get_image_data_length(image);
  black = white = all = 0;
  if (bytes >= width * height * 4) {
    for (int i = 0; i + 3 < bytes; i += 4) {
      ++all;
      if (p[i] < 20 && p[i + 1] < 20 && p[i + 2] < 20) ++black;
      if (p[i] > 200 && p[i + 1] > 200 && p[i + 2] > 200) ++white;
    }
  }
  free(image);
  return true;
}

// A dialog is painted when its pixels hold both black background and white
// text; an unpainted window is all one colour.
inline bool DialogPainted(xcb_connection_t* c, xcb_window_t w) {
  Place place;
  xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (!geo) return false;
  place.width = geo->width;
  place.height = geo->height;
  free(geo);
  int black = 0, white = 0, all = 0;
  if (!CountPixels(c, w, 0, 0, place.width, place.height, black, white, all)) return false;
  return black > 1000 && white > 100;
}

// Starts the program; its standard output and error go to /dev/null.
inline pid_t Launch(char** argv) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv);
    std::perror("exec");
    _exit(127);
  }
  return child;
}

// The X server of $DISPLAY. Right after a large client went away Xvfb may
// refuse a new one for a moment: tried again for up to two seconds.
inline xcb_connection_t* Connect() {
  for (int tries = 0;; ++tries) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const int error = xcb_connection_has_error(c);
    if (error == 0) return c;
    xcb_disconnect(c);
    if (tries == 200) {
      std::fprintf(stderr, "no X server (xcb error %d)\n", error);
      return nullptr;
    }
    usleep(10000);
  }
}

// Ends the program and lets go of the X server.
inline void End(pid_t child, xcb_connection_t* c) {
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  xcb_disconnect(c);
}

}  // namespace perf
