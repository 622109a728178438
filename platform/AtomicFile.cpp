#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "Exceptions.h"
#include "FileSystem.h"
#include "TemporaryFiles.h"

namespace {

// Names differ between processes by the process number and between threads and files of one
// process by a counter, so concurrent writers never share a temporary file.
std::string TemporaryNameFor(const std::string& target) {
    static std::atomic<unsigned long> counter{0};
    return target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

}  // namespace

std::string CannotWriteText(const std::string& path, int error) {
    return "Cannot write \"" + path + "\": " + SystemErrorText(error);
}

AtomicFile::AtomicFile(std::string targetPath, FileSync sync)
    : targetPath_(std::move(targetPath)), sync_(sync) {
    // A leftover of the same name (a process number reused after a crash) is skipped, never
    // overwritten: O_EXCL. 0666 leaves the permissions to the user's umask, as for any new file.
    for (int attempt = 0; descriptor_ < 0; ++attempt) {
        temporaryPath_ = TemporaryNameFor(targetPath_);
        descriptor_ = CreateTemporaryFile(temporaryPath_, 0666);
        // A hundred leftovers in a row mean something other than bad luck; give up then.
        constexpr int kAttempts = 100;
        if (descriptor_ < 0 && (errno != EEXIST || attempt + 1 == kAttempts)) {
            const int error = errno;
            temporaryPath_.clear();
            throw Exception(CannotWriteText(targetPath_, error));
        }
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryPath_.empty()) RemoveTemporaryFile(temporaryPath_);
    temporaryPath_.clear();
}

void AtomicFile::Fail(int error) {
    Discard();
    throw Exception(CannotWriteText(targetPath_, error));
}

void AtomicFile::Write(const void* bytes, std::size_t count) {
    if (descriptor_ < 0) Fail(EBADF);
    const auto* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(descriptor_, next, count);
        if (written < 0 && errno == EINTR) continue;
        // A write that takes nothing and reports no error cannot go on; EIO names it best.
        if (written <= 0) Fail(written < 0 ? errno : EIO);
        next += written;
        count -= static_cast<std::size_t>(written);
    }
}

void AtomicFile::Commit() {
    if (descriptor_ < 0) Fail(EBADF);
    // A disk that fails to store the bytes says so here, before the old file is replaced.
    if (sync_ == FileSync::BeforeRename && ::fsync(descriptor_) != 0) Fail(errno);
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0) Fail(errno);
    if (RenameTemporaryFile(temporaryPath_, targetPath_) != 0) Fail(errno);
    temporaryPath_.clear();
}

void WriteFileAtomically(const std::string& path, std::string_view bytes, FileSync sync) {
    AtomicFile file(path, sync);
    file.Write(bytes);
    file.Commit();
}

FileSystemSync::FileSystemSync(const std::string& folder)
    : folder_(folder), descriptor_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (descriptor_ < 0) throw Exception(CannotWriteText(folder_, errno));
}

FileSystemSync::~FileSystemSync() {
    ::close(descriptor_);
}

void FileSystemSync::Finish() {
    // syncfs reports a write-back failure on the file system since this descriptor was opened
    // (Linux 5.8 and later).
    if (::syncfs(descriptor_) != 0) throw Exception(CannotWriteText(folder_, errno));
}
