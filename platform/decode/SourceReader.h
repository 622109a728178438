#pragma once

#include <cstddef>
#include <cstdint>

class ByteSource;

// Sequential reading with a position over a ByteSource, for decoders that pull their input
// through callbacks. Never raises: a failed read returns fewer bytes.
class SourceReader {
  public:
    explicit SourceReader(const ByteSource& source) : source_(source) {}

    // Bytes copied, at most count; 0 at the end of the source or on a read error.
    std::size_t Read(void* destination, std::size_t count);
    std::uint64_t Position() const { return position_; }
    void Seek(std::uint64_t position) { position_ = position; }
    std::uint64_t Size() const;
    const std::uint8_t* InMemory() const;

  private:
    const ByteSource& source_;
    std::uint64_t position_ = 0;
};
