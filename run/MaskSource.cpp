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

// Bytes held in memory, shared with a reader that keeps them.
class OwnedBytes : public ByteSource {
  public:
    OwnedBytes(std::shared_ptr<const std::uint8_t> bytes, std::size_t size)
        : bytes_(std::move(bytes)), size_(size) {}
    explicit OwnedBytes(std::vector<std::uint8_t> bytes) {
        auto held = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
        size_ = held->size();
        bytes_ = std::shared_ptr<const std::uint8_t>(held, held->data());
    }
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override {
        MemoryByteSource(bytes_.get(), size_).ReadAt(offset, destination, count);
    }
    const std::uint8_t* InMemory() const override { return bytes_.get(); }
    std::shared_ptr<const std::uint8_t> SharedBytes() const override { return bytes_; }

  private:
    std::shared_ptr<const std::uint8_t> bytes_;
    std::size_t size_ = 0;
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

// Fills `size` bytes at `bytes` from a regular file, counting them in `filled`: one read as long
// as fstat said, no second read to find an end already known; a file that shrank since ends
// where the reads end. Returns errno on failure.
int ReadFileInto(int descriptor, std::uint8_t* bytes, std::size_t size, std::size_t& filled) {
    while (filled < size) {
        const ssize_t got = ::read(descriptor, bytes + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return 0;
}

// Reads a stream (a pipe or device) to its end, or to one byte past `limit`. Returns errno on
// failure.
int ReadStream(int descriptor, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size()) {
            if (bytes.size() > limit) break;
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
    if (regular) {
        // Not zeroed first: the read fills it.
        std::shared_ptr<std::uint8_t[]> contents =
            std::make_shared_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
        std::size_t filled = 0;
        const int error =
            ReadFileInto(descriptor, contents.get(), static_cast<std::size_t>(size), filled);
        ::close(descriptor);
        if (error != 0) return SystemFailure(error);
        bytes.Source = std::make_unique<OwnedBytes>(
            std::shared_ptr<const std::uint8_t>(contents, contents.get()), filled);
        return bytes;
    }
    // A pipe or device is read as a stream to its end, waiting for its writer.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    std::vector<std::uint8_t> contents;
    const int error = ReadStream(descriptor, contents, kMaxStreamBytes);
    ::close(descriptor);
    if (error != 0) return SystemFailure(error);
    if (contents.size() > kMaxStreamBytes) {
        return Failure(MaskStatus::TooLarge, "more than " + std::to_string(kMaxStreamBytes >> 20) +
                                                 " MiB from a pipe or device");
    }
    bytes.Source = std::make_unique<OwnedBytes>(std::move(contents));
    return bytes;
}

}  // namespace

namespace {

MaskBytes ReadWholeFile(const MaskInput& input) {
    if (input.Archive.empty()) return ReadFile(input.Name);
    ZipMemberBytes member = ReadZipMember(input);
    if (member.Status != MaskStatus::Measured) return Failure(member.Status, member.Reason);
    MaskBytes bytes;
    bytes.Source = std::make_unique<OwnedBytes>(std::move(member.Bytes));
    return bytes;
}

}  // namespace

MaskBytes ReadMaskBytes(const MaskInput& input) {
    if (input.Refused != MaskStatus::Measured) return Failure(input.Refused, input.RefusedReason);
    MaskBytes bytes = ReadWholeFile(input);
    if (bytes.Source && input.Page > 1)
        bytes.Source = std::make_unique<ImageOfSource>(std::move(bytes.Source), input.Page - 1);
    return bytes;
}
