// Times a window program from exec to its first top-level window being mapped, on the X display
// that DISPLAY names (Xvfb for steady figures: no window manager, so a map is seen at once).
//   korvane_window_start RUNS PROGRAM [ARGUMENTS...]
// prints each run's milliseconds, then the median and the mean.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Milliseconds from the exec to the map; negative when the program ended without a window.
double TimeOneStart(xcb_connection_t* connection, char** program) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(program[0], program);
        ::_exit(127);
    }
    double milliseconds = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect) {
            milliseconds = std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - started)
                               .count();
            break;
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return milliseconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: korvane_window_start RUNS PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "korvane_window_start: no X display\n");
        return 1;
    }
    // Every map of a child of the root (a top-level window) comes here as an event.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double milliseconds = TimeOneStart(connection, argv + 2);
        if (milliseconds < 0) {
            std::fprintf(stderr, "korvane_window_start: no window mapped\n");
            return 1;
        }
        std::printf("%.1f\n", milliseconds);
        times.push_back(milliseconds);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms, mean %.1f ms over %d runs\n", times[times.size() / 2],
                std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(runs), runs);
    xcb_disconnect(connection);
    return 0;
}
