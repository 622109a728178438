#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Asks the system to give memory to a large plane's words in one step rather than a page at a
// time as they are first written: each first write to a page is a fault, and a plane of a
// 6000 x 4000 mask spans 733 pages. Smaller planes, and systems that cannot, are left alone.
void MapWordsAtOnce(std::uint64_t* words, std::size_t count);

// Which pixels of a mask are the object, one bit each. Row y is WordsPerRow() 64-bit words;
// column x is bit x % 64 of word x / 64, the least significant bit first. Bits past the last
// column are always 0, so whole-word operations never see a pixel that is not there. Every
// position off the plane is background.
class ObjectPlane {
  public:
    ObjectPlane() = default;
    // All background.
    ObjectPlane(int width, int height)
        : width_(width),
          height_(height),
          wordsPerRow_((static_cast<std::size_t>(width) + 63) / 64) {
        const std::size_t words = wordsPerRow_ * static_cast<std::size_t>(height);
        words_.reserve(words);
        MapWordsAtOnce(words_.data(), words);
        words_.resize(words, 0);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::size_t WordsPerRow() const { return wordsPerRow_; }

    const std::uint64_t* Row(int y) const { return words_.data() + RowStart(y); }
    std::uint64_t* Row(int y) { return words_.data() + RowStart(y); }

    bool Contains(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    // False for any position off the plane.
    bool Test(int x, int y) const {
        return Contains(x, y) && (Row(y)[static_cast<unsigned>(x) / 64] >> (x % 64) & 1u);
    }
    // Positions off the plane are left alone.
    void Set(int x, int y, bool object = true) {
        if (!Contains(x, y)) return;
        std::uint64_t& word = Row(y)[static_cast<unsigned>(x) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (x % 64);
        word = object ? word | bit : word & ~bit;
    }

    bool operator==(const ObjectPlane&) const = default;

  private:
    std::size_t RowStart(int y) const { return static_cast<std::size_t>(y) * wordsPerRow_; }

    int width_ = 0;
    int height_ = 0;
    std::size_t wordsPerRow_ = 0;
    std::vector<std::uint64_t> words_;
};
