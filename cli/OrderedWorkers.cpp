#include "OrderedWorkers.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// How far ahead of the consumer workers may measure, per worker: enough that no worker waits
// for a slow mask's neighbours, few enough that memory stays flat.
constexpr std::size_t kSlotsPerWorker = 64;

// A ring of result slots between the workers and the consumer. A slot's flag is 1 while it
// holds a result not yet consumed; workers and the consumer wait on atomics, so nobody takes a
// lock or wakes anybody per mask unless someone is actually waiting.
class ResultRing {
  public:
    explicit ResultRing(std::size_t capacity)
        : slots_(capacity), full_(std::make_unique<std::atomic<std::uint8_t>[]>(capacity)) {}

    std::size_t Capacity() const { return slots_.size(); }

    // The next item to measure, claimed by a worker; `count` when all are claimed.
    std::size_t ClaimNext(std::size_t count) { return std::min(next_.fetch_add(1), count); }
    // The same for the consumer, which may only take an item that has room already: it would
    // otherwise wait for room that only it can make.
    bool ClaimNextWithRoom(std::size_t count, std::size_t& item) {
        std::size_t next = next_.load();
        while (next < count && next < consumed_.load() + Capacity()) {
            if (next_.compare_exchange_weak(next, next + 1)) {
                item = next;
                return true;
            }
        }
        return false;
    }
    bool IsFull(std::size_t i) const {
        return full_[i % Capacity()].load(std::memory_order_acquire) != 0;
    }

    // Waits until item i has a free slot; false when the batch stops meanwhile.
    bool WaitForRoom(std::size_t i) {
        for (std::size_t consumed = consumed_.load(); i >= consumed + Capacity();
             consumed = consumed_.load()) {
            if (stopping_.load()) return false;
            consumed_.wait(consumed);
        }
        return !stopping_.load();
    }
    void Put(std::size_t i, MaskResult result) {
        slots_[i % Capacity()] = std::move(result);
        std::atomic<std::uint8_t>& full = full_[i % Capacity()];
        full.store(1, std::memory_order_release);
        full.notify_one();
    }
    MaskResult Take(std::size_t i) {
        std::atomic<std::uint8_t>& full = full_[i % Capacity()];
        full.wait(0, std::memory_order_acquire);
        MaskResult result = std::move(slots_[i % Capacity()]);
        full.store(0, std::memory_order_relaxed);
        consumed_.store(i + 1);
        consumed_.notify_all();
        return result;
    }
    // A worker waiting for room sleeps until `consumed_` changes, and a wake-up alone does not
    // change it: the count is moved on too, or that worker would sleep again and never return.
    void Stop() {
        stopping_.store(true);
        consumed_.fetch_add(1);
        consumed_.notify_all();
    }

  private:
    std::vector<MaskResult> slots_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> full_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> consumed_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace

int WorkerLimit() {
    // Four per core: more workers than that only wait for the cores.
    return 4 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void RunBatch(std::size_t count, int jobs, const std::function<MaskResult(std::size_t)>& measure,
              const std::function<bool(MaskResult&)>& consume) {
    const std::size_t workers =
        std::min<std::size_t>(std::max(jobs, 1), std::max<std::size_t>(count, 1));
    if (workers == 1) {
        for (std::size_t i = 0; i < count; ++i) {
            MaskResult result = measure(i);
            if (!consume(result)) return;
        }
        return;
    }

    ResultRing ring(kSlotsPerWorker * workers);
    auto work = [&] {
        for (std::size_t i = ring.ClaimNext(count); i < count; i = ring.ClaimNext(count)) {
            if (!ring.WaitForRoom(i)) return;
            ring.Put(i, measure(i));
        }
    };
    // The calling thread is a worker too: while the next result in order is not there yet it
    // measures another mask instead of sleeping, so results pass without a wake-up per mask.
    std::vector<std::jthread> threads;
    for (std::size_t k = 1; k < workers; ++k) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads already started share the work
        }
    }
    // However the calling thread leaves (the consumer's no, or an exception), the workers are
    // told before the threads are joined.
    struct StopOnLeaving {
        ResultRing& Ring;
        ~StopOnLeaving() { Ring.Stop(); }
    } stopOnLeaving{ring};
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t item = 0;
        while (!ring.IsFull(i) && ring.ClaimNextWithRoom(count, item)) {
            ring.Put(item, measure(item));
        }
        MaskResult result = ring.Take(i);
        if (!consume(result)) break;
    }
}
