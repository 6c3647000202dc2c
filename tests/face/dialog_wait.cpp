// Starts a program and watches the X server for its window with a title
// beginning with TITLE: prints the milliseconds from the launch until the
// window was mapped and until it was painted, then ends the program.
// "Painted" means its pixels hold both black background and white text;
// an unpainted window is all one colour.
// Usage: perf_dialog_wait TITLE PROGRAM [ARGS...]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The mapped top-level window whose name begins with the title, or none.
xcb_window_t FindMapped(xcb_connection_t* c, xcb_window_t root, const std::string& title) {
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

bool Painted(xcb_connection_t* c, xcb_window_t w) {
  xcb_get_geometry_reply_t* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
  if (!geo) return false;
  const uint16_t width = geo->width, height = geo->height;
  free(geo);
  xcb_get_image_reply_t* image =
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr);
  if (!image) return false;
  const uint8_t* p = xcb_get_image_data(image);
  const int bytes = xcb_get_image_data_length(image);
  int black = 0, white = 0;
  if (bytes >= width * height * 4) {  // 24-bit depth: 4 bytes a pixel, BGRx
    for (int i = 0; i + 3 < bytes; i += 4) {
      if (p[i] < 20 && p[i + 1] < 20 && p[i + 2] < 20) ++black;
      if (p[i] > 200 && p[i + 1] > 200 && p[i + 2] > 200) ++white;
    }
  }
  free(image);
  return black > 1000 && white > 100;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS...]\n", argv[0]);
    return 2;
  }
  const std::string title = argv[1];
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "no X server\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

  const auto t0 = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror("exec");
    _exit(127);
  }
  auto ms = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); };
  double mapped = -1, painted = -1;
  while (painted < 0 && ms() < 10000) {
    const xcb_window_t w = FindMapped(c, root, title);
    if (w != XCB_NONE) {
      if (mapped < 0) mapped = ms();
      if (Painted(c, w)) painted = ms();
    }
    if (painted < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  xcb_disconnect(c);
  if (painted < 0) {
    std::fprintf(stderr, "no painted window \"%s\" within 10 s\n", title.c_str());
    return 1;
  }
  std::printf("%.1f %.1f\n", mapped, painted);
  return 0;
}
