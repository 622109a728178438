/*
 * Keeps a process-wide set of paths in step with the files on disk by changing both under one
 * mutex. A path enters the set once its file is created and leaves it on a successful rename, a
 * removal or the final sweep. The sweep also closes the registry for good, since nothing here
 * reopens it.
 */
#include "TemporaryFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>
#include <set>

namespace {

struct Registry {
    std::mutex Lock;
    std::set<std::string> Paths;
    bool Closed = false;  // the process is ending: no new temporary file
};

Registry& TheRegistry() {
    // Never destroyed: a sweep may come while the process exits.
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

int CreateTemporaryFile(const std::string& path, int mode) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.Lock);
    if (registry.Closed) {
        errno = EINTR;
        return -1;
    }
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0) return -1;
    try {
        registry.Paths.insert(path);
    } catch (const std::bad_alloc&) {
        ::close(descriptor);
        ::unlink(path.c_str());
        // Set last, since close and unlink may overwrite errno.
        errno = ENOMEM;
        return -1;
    }
    return descriptor;
}

int RenameTemporaryFile(const std::string& path, const std::string& target) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.Lock);
    const int renamed = std::rename(path.c_str(), target.c_str());
    const int error = errno;
    // After a failed rename the path stays noted, so a sweep still finds the file.
    if (renamed == 0) registry.Paths.erase(path);
    errno = error;
    return renamed;
}

void RemoveTemporaryFile(const std::string& path) {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.Lock);
    ::unlink(path.c_str());
    registry.Paths.erase(path);
}

std::size_t RemoveEveryTemporaryFile() {
    Registry& registry = TheRegistry();
    const std::lock_guard<std::mutex> hold(registry.Lock);
    // Set under the lock, so a creation waiting for it sees the flag and makes no file.
    registry.Closed = true;
    std::size_t removed = 0;
    // Adds 1 for each unlink that succeeds: three paths with one file already gone give 2.
    for (const std::string& path : registry.Paths) removed += ::unlink(path.c_str()) == 0;
    registry.Paths.clear();
    return removed;
}
