// The workers of a batch stop when the consumer stops early, even while every slot of the ring
// is full and they are all waiting for room: the batch returns instead of hanging.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "OrderedWorkers.h"

namespace {

// A batch far larger than the ring, whose consumer takes one result, waits long enough for the
// workers to fill every slot and then stops as `stop` says.
void StopAfterTheRingFills(int jobs, const std::function<bool()>& stop) {
    RunBatch(
        100000, jobs, [](std::size_t) { return MaskResult{}; },
        [&](MaskResult&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return stop();
        });
}

// Runs the batch in a child: a hang ends there by SIGALRM and fails the test instead of
// blocking it.
bool ReturnsInAChild(const std::function<void()>& batch) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(10);
        try {
            batch();
        } catch (const std::runtime_error&) {
        }
        ::_exit(0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ResultRing, WorkersWaitingForRoomStopWithTheConsumer) {
    const std::function<bool()> givesUp = [] { return false; };
    const std::function<bool()> raises = []() -> bool { throw std::runtime_error("consumer"); };
    for (const int jobs : {2, 4}) {
        EXPECT_TRUE(ReturnsInAChild([&] { StopAfterTheRingFills(jobs, givesUp); })) << jobs;
        EXPECT_TRUE(ReturnsInAChild([&] { StopAfterTheRingFills(jobs, raises); })) << jobs;
    }
}

}  // namespace
