#include "ProcessSetup.h"

#include <malloc.h>

#include <csignal>

void IgnoreFileSizeSignal() {
    // The default action of SIGXFSZ ends the process between two writes of one line, leaving
    // a half line that nothing can remove; ignored, the write returns EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}

void KeepFreedMemoryForReuse() {
    // Free memory at the top of a heap is given back only past this size: a few masks' worth of
    // pictures and planes, so memory stays flat over a batch without a trim per picture.
    constexpr int kKeptFreeBytes = 16 << 20;
    // Blocks from this size on are mapped and unmapped on their own. Fixed, since glibc would
    // otherwise raise it after the first large free and keep large planes in the heap.
    constexpr int kMappedBlockBytes = 1 << 20;
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
}
