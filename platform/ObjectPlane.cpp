#include "ObjectPlane.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Below this the page faults cost less than the call.
constexpr std::size_t kLeastBytesMappedAtOnce = std::size_t{1} << 20;

}  // namespace

void MapWordsAtOnce(std::uint64_t* words, std::size_t count) {
    const std::size_t bytes = count * sizeof(std::uint64_t);
    if (bytes < kLeastBytesMappedAtOnce) return;
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Only whole pages inside the words: the pages at either end may hold other memory.
    const auto begin = (reinterpret_cast<std::uintptr_t>(words) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(words) + bytes) / page * page;
    // Kernels before 5.14 refuse the advice; the pages are then mapped as they are written.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}
