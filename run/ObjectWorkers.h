#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

// Calls work(i) once for every i in 0 .. count − 1, spread over `workers` threads (the calling
// thread is one of them), each taking the next index as it finishes the last: the objects of
// one image differ in size by orders of magnitude, so no fixed split would keep all busy.
// The first exception a call raises stops the others from taking more and is raised here.
template <class Work>
void ForEachIndex(std::size_t count, int workers, Work work) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto take = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= count || failed.load(std::memory_order_relaxed)) return;
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(failureLock);
                if (!failure) failure = std::current_exception();
                failed = true;
                return;
            }
        }
    };
    const std::size_t helpers =
        std::min(count, static_cast<std::size_t>(std::max(1, workers))) - (count > 0 ? 1 : 0);
    {
        std::vector<std::jthread> threads;
        threads.reserve(helpers);
        for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(take);
        take();
    }
    if (failure) std::rethrow_exception(failure);
}
