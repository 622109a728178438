#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// One file per process, in memory, rewritten for every input and opened by its name under
// /proc, as the batch and the reader open any file. A file on disk, emptied and rewritten for
// every input, makes the file system write it out each time, which costs more than the reading.
class MemoryFile {
  public:
    explicit MemoryFile(const char* name)
        : descriptor_(::memfd_create(name, MFD_CLOEXEC)),
          path_("/proc/self/fd/" + std::to_string(descriptor_)) {
        if (descriptor_ < 0) std::abort();
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    const std::string& Path() const { return path_; }

    // The file's bytes become the input's, and only they.
    void Write(const std::uint8_t* data, std::size_t size) const {
        if (::ftruncate(descriptor_, static_cast<off_t>(size)) != 0) std::abort();
        for (std::size_t written = 0; written < size;) {
            const ssize_t n =
                ::pwrite(descriptor_, data + written, size - written, static_cast<off_t>(written));
            if (n <= 0) std::abort();
            written += static_cast<std::size_t>(n);
        }
    }

  private:
    int descriptor_;
    std::string path_;
};
