/*
 * Gives bounds-checked reads at any offset, from borrowed memory or from a file. FileByteSource
 * settles in its constructor how it will work: a small regular file is copied into contents_ and
 * its descriptor closed, while others keep the descriptor for reads on demand. After that,
 * descriptor_ alone tells ReadAt which of the two applies.
 */
#include "ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exceptions.h"
#include "FileSystem.h"

void ReadFileAt(int descriptor, std::uint64_t offset, void* destination, std::size_t count) {
    auto* bytes = static_cast<char*>(destination);
    while (count > 0) {
        const ssize_t got = ::pread(descriptor, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // A result of 0 means the end of the file, which is an error here because the caller needs
        // the full count; a short read just goes round the loop again.
        if (got <= 0) throw EReadError();
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
}

void MemoryByteSource::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
    // Compared by subtraction because offset + count could wrap around. With a size of 100, offset
    // 90 allows a count of up to 10.
    if (offset > size_ || count > size_ - offset) throw EReadError();
    if (count > 0) std::memcpy(destination, data_ + offset, count);
}

FileByteSource::FileByteSource(const std::string& path)
    // O_NONBLOCK keeps a named pipe from blocking the open; regular files ignore it.
    : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), size_(0) {
    struct stat status {};
    if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0) {
        // Saved first, as close may change errno. The descriptor is closed here because the
        // destructor does not run when the constructor throws.
        const int error = errno;
        if (descriptor_ >= 0) ::close(descriptor_);
        throw EFOpenError("Cannot open file \"" + path + "\". " + SystemErrorText(error));
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
    if (S_ISREG(status.st_mode) && size_ <= kWholeReadLimit) ReadWhole();
}

void FileByteSource::ReadWhole() {
    // Not zeroed first: the read fills it.
    std::shared_ptr<std::uint8_t[]> contents =
        std::make_shared_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size_));
    const auto wanted = static_cast<std::size_t>(size_);
    std::size_t filled = 0;
    while (filled < wanted) {
        const ssize_t got = ::read(descriptor_, contents.get() + filled, wanted - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(descriptor_);
            throw EReadError();
        }
        // A file that shrank since it was opened ends where the read ends.
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Points at the first byte while sharing ownership of the whole array.
    contents_ = std::shared_ptr<std::uint8_t>(contents, contents.get());
    // Limits later reads to the bytes that were really filled.
    size_ = filled;
    ::close(descriptor_);
    // Makes ReadAt copy from contents_ and keeps the destructor from closing the descriptor again.
    descriptor_ = -1;
}

FileByteSource::~FileByteSource() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

void FileByteSource::ReadAt(std::uint64_t offset, void* destination, std::size_t count) const {
    if (offset > size_ || count > size_ - offset) throw EReadError();
    if (count == 0) return;
    if (descriptor_ < 0) {
        std::memcpy(destination, contents_.get() + offset, count);
        return;
    }
    ReadFileAt(descriptor_, offset, destination, count);
}
