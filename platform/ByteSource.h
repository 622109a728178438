#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Random access to the bytes of a file or of memory. ReadAt raises EReadError when the bytes
// asked for run past the end.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    virtual void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const = 0;
    // All Size() bytes at one address when they are in memory; null otherwise.
    virtual const std::uint8_t* InMemory() const { return nullptr; }
    // The same bytes, kept for as long as any holder of the pointer wants them, where the
    // source owns them: a reader keeps what it needs in place instead of copying it out. Null
    // for borrowed memory and files read where asked.
    virtual std::shared_ptr<const std::uint8_t> SharedBytes() const { return nullptr; }
    // Which image of a file that holds several (the pages of a multi-page TIFF) the decoders
    // read, from 0. The bytes say where each page lies but not which one is wanted, and every
    // decoding path is handed the bytes alone, so they carry the choice.
    virtual std::size_t ImageIndex() const { return 0; }
};

// Another source's bytes, read as its image number `index` (ImageIndex).
class ImageOfSource : public ByteSource {
  public:
    ImageOfSource(std::unique_ptr<ByteSource> bytes, std::size_t index)
        : bytes_(std::move(bytes)), index_(index) {}
    std::uint64_t Size() const override { return bytes_->Size(); }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override {
        bytes_->ReadAt(offset, destination, count);
    }
    const std::uint8_t* InMemory() const override { return bytes_->InMemory(); }
    std::shared_ptr<const std::uint8_t> SharedBytes() const override {
        return bytes_->SharedBytes();
    }
    std::size_t ImageIndex() const override { return index_; }

  private:
    std::unique_ptr<ByteSource> bytes_;
    std::size_t index_;
};

// Files up to 1 MiB (every mask of a few thousand pixels a side at 1 bit, any 400 x 449 mask at
// up to 32 bits) are read with one open, read and close: a reader asks for headers, colour table
// and rows separately, and one read costs less than those several. Larger files are read where
// asked, so a huge or sparse file costs only the rows used.
constexpr std::uint64_t kWholeReadLimit = std::uint64_t{1} << 20;

// Reads exactly `count` bytes at `offset` of an open file, in as many reads as the system needs;
// raises EReadError when a read fails or the file ends first.
void ReadFileAt(int descriptor, std::uint64_t offset, void* destination, std::size_t count);

class MemoryByteSource : public ByteSource {
  public:
    MemoryByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override;
    const std::uint8_t* InMemory() const override { return data_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// Opens the file read-only; raises EFOpenError with the system's reason. A small regular file is
// read whole at once and closed; a larger one stays open and is read where asked.
class FileByteSource : public ByteSource {
  public:
    explicit FileByteSource(const std::string& path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    std::uint64_t Size() const override { return size_; }
    void ReadAt(std::uint64_t offset, void* destination, std::size_t count) const override;
    const std::uint8_t* InMemory() const override { return contents_.get(); }
    std::shared_ptr<const std::uint8_t> SharedBytes() const override { return contents_; }

  private:
    void ReadWhole();

    int descriptor_;
    std::uint64_t size_;
    // The whole file once read; null while it is read where asked.
    std::shared_ptr<std::uint8_t> contents_;
};
