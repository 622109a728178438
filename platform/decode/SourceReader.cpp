/*
 * Reads a ByteSource from a position that advances only by what was delivered, with end and error
 * both returning zero.
 */
#include "SourceReader.h"

#include <algorithm>

#include "ByteSource.h"
#include "Exceptions.h"

std::size_t SourceReader::Read(void* destination, std::size_t count) {
    const std::uint64_t size = source_.Size();
    // After a Seek past the end, size - position_ below would wrap around.
    if (position_ >= size) return 0;
    const auto available =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, size - position_));
    try {
        source_.ReadAt(position_, destination, available);
    } catch (const Exception&) {
        return 0;
    }
    position_ += available;
    return available;
}

std::uint64_t SourceReader::Size() const {
    return source_.Size();
}

const std::uint8_t* SourceReader::InMemory() const {
    return source_.InMemory();
}
