#pragma once

#include <pybind11/pybind11.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// How often the calling thread looks for a signal while the workers measure: often enough that
// Ctrl-C is felt at once, seldom enough to cost nothing.
inline constexpr std::chrono::milliseconds kSignalCheckInterval{20};

// Calls work(i) once for every i in 0 .. count − 1 on `workers` threads of its own, each taking
// the next index as it finishes the last, while the calling thread, which holds the GIL, waits
// and lets Python handle signals between waits. On Ctrl-C (any handler that raises) no worker
// takes a further index, those at work finish their call, and the handler's exception
// (KeyboardInterrupt) is raised here. The first exception a call raises stops the others the
// same way and is raised here. `work` must not touch Python.
template <class Work>
void ForEachIndexUntilSignal(std::size_t count, int workers, Work work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable finished;
    std::size_t running = 0;
    auto take = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || stop.load(std::memory_order_relaxed)) break;
            try {
                work(i);
            } catch (...) {
                const std::lock_guard guard(lock);
                if (!failure) failure = std::current_exception();
                stop = true;
                break;
            }
        }
        const std::lock_guard guard(lock);
        if (--running == 0) finished.notify_all();
    };
    std::vector<std::jthread> threads;
    const std::size_t wanted = std::min(count, static_cast<std::size_t>(std::max(1, workers)));
    threads.reserve(wanted);
    // Joins the workers without the GIL, which they never take.
    auto join = [&] {
        const pybind11::gil_scoped_release released;
        threads.clear();
    };
    for (std::size_t t = 0; t < wanted; ++t) {
        {
            const std::lock_guard guard(lock);
            ++running;
        }
        try {
            threads.emplace_back(take);
        } catch (...) {
            stop = true;
            {
                const std::lock_guard guard(lock);
                --running;
            }
            join();
            throw;
        }
    }
    for (;;) {
        bool done = false;
        {
            const pybind11::gil_scoped_release released;
            std::unique_lock guard(lock);
            done = finished.wait_for(guard, kSignalCheckInterval, [&] { return running == 0; });
        }
        if (done) break;
        if (PyErr_CheckSignals() != 0) {
            stop = true;
            join();
            throw pybind11::error_already_set();
        }
    }
    join();
    if (failure) std::rethrow_exception(failure);
}
