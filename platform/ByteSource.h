#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Random access to the bytes of a file or of memory. ReadAt raises EReadError when the bytes
// asked for run past the end.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    virtual void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const = 0;
};

class MemoryByteSource : public ByteSource {
  public:
    MemoryByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override;

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Opens the file read-only for its lifetime; raises EFOpenError with the system's reason.
class FileByteSource : public ByteSource {
  public:
    explicit FileByteSource(const std::string& path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override;

  private:
    int descriptor_;
    std::uint64_t size_;
};
