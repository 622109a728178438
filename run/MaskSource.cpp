#include "MaskSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exceptions.h"
#include "FileSystem.h"
#include "ZipArchive.h"

namespace {

// Bytes held in memory.
class OwnedBytes : public ByteSource {
  public:
    explicit OwnedBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override {
        MemoryByteSource(bytes_.data(), bytes_.size()).ReadAt(offset, destination, count);
    }
    const std::uint8_t* InMemory() const override { return bytes_.data(); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// A large regular file, open and read where asked.
class OpenFile : public ByteSource {
  public:
    OpenFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    ~OpenFile() override { ::close(descriptor_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override {
        if (offset > size_ || count > size_ - offset) throw EReadError();
        ReadFileAt(descriptor_, offset, destination, count);
    }

  private:
    int descriptor_;
    std::uint64_t size_;
};

MaskBytes Failure(MaskStatus status, std::string reason) {
    MaskBytes bytes;
    bytes.Status = status;
    bytes.Reason = std::move(reason);
    return bytes;
}

MaskBytes SystemFailure(int error) {
    if (error == ENOENT) return Failure(MaskStatus::NotFound, "file not found");
    if (error == ELOOP) {
        return Failure(MaskStatus::Unreadable,
                       "a symbolic link loop (" + SystemErrorText(error) + ")");
    }
    return Failure(MaskStatus::Unreadable, SystemErrorText(error));
}

// Fills `bytes` from the descriptor; a stream (growable) is read to its end or one byte past
// `limit`. Returns errno on failure.
int ReadInto(int descriptor, std::vector<std::uint8_t>& bytes, bool growable, std::uint64_t limit) {
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            // A regular file is read as long as fstat said, in one read: no second read asks
            // for an end it already knows.
            if (!growable || bytes.size() > limit) break;
            bytes.resize(std::max<std::size_t>(
                4096,
                std::min<std::size_t>(2 * bytes.size(), static_cast<std::size_t>(limit) + 1)));
        }
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return 0;
}

MaskBytes ReadFile(const std::string& path) {
    // O_NONBLOCK keeps a named pipe without a writer from blocking the open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return SystemFailure(errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        return SystemFailure(error);
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return Failure(MaskStatus::NotAnImage, "a folder, not a mask file");
    }
    const bool regular = S_ISREG(status.st_mode);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    MaskBytes bytes;
    if (regular && size > kWholeReadLimit) {
        bytes.Source = std::make_unique<OpenFile>(descriptor, size);
        return bytes;
    }
    // A pipe or device is read as a stream to its end, waiting for its writer.
    if (!regular) ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::vector<std::uint8_t> contents(regular ? static_cast<std::size_t>(size) : 0);
    const int error = ReadInto(descriptor, contents, !regular, kMaxStreamBytes);
    ::close(descriptor);
    if (error != 0) return SystemFailure(error);
    if (!regular && contents.size() > kMaxStreamBytes) {
        return Failure(MaskStatus::TooLarge, "more than " + std::to_string(kMaxStreamBytes >> 20) +
                                                 " MiB from a pipe or device");
    }
    bytes.Source = std::make_unique<OwnedBytes>(std::move(contents));
    return bytes;
}

}  // namespace

MaskBytes ReadMaskBytes(const MaskInput& input) {
    if (input.Archive.empty()) return ReadFile(input.Name);
    ZipMemberBytes member = ReadZipMember(input.Archive, input.Member);
    if (member.Status != MaskStatus::Measured) return Failure(member.Status, member.Reason);
    MaskBytes bytes;
    bytes.Source = std::make_unique<OwnedBytes>(std::move(member.Bytes));
    return bytes;
}
