// Times a window program from exec to its first top-level window being mapped, on the X display
// that DISPLAY names (Xvfb for steady figures: no window manager, so a map is seen at once).
//   korvane_window_start RUNS PROGRAM [ARGUMENTS...]
// prints each run's milliseconds, wall and CPU (user + system, taken when the program is ended
// at the map), then their medians. The CPU time is the steadier figure on a busy machine.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct StartTime {
    double Wall = -1;  // negative when the program ended without a window
    double Cpu = 0;
};

double Milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// From the exec to the map.
StartTime TimeOneStart(xcb_connection_t* connection, char** program) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(program[0], program);
        ::_exit(127);
    }
    StartTime time;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !map->override_redirect) {
            time.Wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                  started)
                            .count();
            break;
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    time.Cpu = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    return time;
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

    std::vector<double> walls, cpus;
    for (int run = 0; run < runs; ++run) {
        const StartTime time = TimeOneStart(connection, argv + 2);
        if (time.Wall < 0) {
            std::fprintf(stderr, "korvane_window_start: no window mapped\n");
            return 1;
        }
        std::printf("%.1f %.1f\n", time.Wall, time.Cpu);
        walls.push_back(time.Wall);
        cpus.push_back(time.Cpu);
    }
    const auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    std::printf("median %.1f ms wall, %.1f ms CPU over %d runs\n", median(walls), median(cpus),
                runs);
    xcb_disconnect(connection);
    return 0;
}
