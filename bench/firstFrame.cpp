// Starts a program and reports how long it takes until its window shows its
// first frame on the X server: the first moment two probe pixels of its
// 240 x 320 window, (5, 5) and (1, 300), both hold the expected colour.
// Leaves the program running and prints its pid and window, so that the
// caller can go on measuring it.
//
//   firstFrame RRGGBB program [args...]
#include <xcb/xcb.h>

#include <spawn.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char **environ;

namespace {

double nowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

bool pixelIs(xcb_connection_t *c, xcb_window_t w, int x, int y, uint32_t rgb)
{
    xcb_get_image_reply_t *r = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 1, 1, ~0u),
        nullptr);
    if (!r)
        return false;
    bool same = false;
    if (xcb_get_image_data_length(r) >= 4) {
        uint32_t v;
        std::memcpy(&v, xcb_get_image_data(r), 4);
        same = (v & 0xFFFFFFu) == rgb;
    }
    std::free(r);
    return same;
}

// The mapped top-level window of at least 240 x 320 that belongs to pid,
// or 0 (the game opens larger on a large screen or at a kept size).
xcb_window_t findWindow(xcb_connection_t *c, xcb_window_t root, xcb_atom_t pidAtom, pid_t pid)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t *kids = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    for (int i = 0; i < n && !found; ++i) {
        xcb_get_property_reply_t *prop = xcb_get_property_reply(
            c, xcb_get_property(c, 0, kids[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = prop && xcb_get_property_value_length(prop) == 4
            && *static_cast<uint32_t *>(xcb_get_property_value(prop)) == static_cast<uint32_t>(pid);
        std::free(prop);
        if (!ours)
            continue;
        xcb_get_window_attributes_reply_t *attr = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, kids[i]), nullptr);
        const bool viewable = attr && attr->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attr);
        xcb_get_geometry_reply_t *geo =
            xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[i]), nullptr);
        const bool size = geo && geo->width >= 240 && geo->height >= 320;
        std::free(geo);
        if (viewable && size)
            found = kids[i];
    }
    std::free(tree);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: firstFrame RRGGBB program [args...]\n");
        return 2;
    }
    const uint32_t rgb = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 16));

    int screenNo = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNo);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNo; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");

    const double start = nowMs();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror("posix_spawnp");
        return 1;
    }

    xcb_window_t win = 0;
    while (nowMs() - start < 30000) {
        if (!win)
            win = findWindow(c, root, pidAtom, pid);
        if (win && pixelIs(c, win, 5, 5, rgb) && pixelIs(c, win, 1, 300, rgb)) {
            std::printf("pid=%d\nwindow=%u\nfirst_frame_ms=%.1f\n", static_cast<int>(pid),
                        static_cast<unsigned>(win), nowMs() - start);
            xcb_disconnect(c);
            return 0;
        }
        usleep(500);
    }
    std::printf("pid=%d\nwindow=%u\nfirst_frame_ms=timeout\n", static_cast<int>(pid),
                static_cast<unsigned>(win));
    xcb_disconnect(c);
    return 1;
}
