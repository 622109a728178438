#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <new>

#include <sys/mman.h>

// How one label is stored: 8, 16 or 32 bits, unsigned or signed (two's complement).
enum class LabelSample { U8, U16, U32, I8, I16, I32 };

inline std::size_t LabelSampleBytes(LabelSample sample) {
    switch (sample) {
        case LabelSample::U8:
        case LabelSample::I8:
            return 1;
        case LabelSample::U16:
        case LabelSample::I16:
            return 2;
        case LabelSample::U32:
        case LabelSample::I32:
            return 4;
    }
    return 0;
}

// A label image somebody else holds: one integer per pixel, 0 the background and every other
// value one object. Strides are in bytes, as an array library gives them, so a view may walk a
// column of a larger array, or a transposed one; samples are in the machine's byte order.
struct LabelImageView {
    const std::byte* Data = nullptr;
    int Width = 0;
    int Height = 0;
    std::ptrdiff_t RowStride = 0;
    std::ptrdiff_t ColumnStride = 0;
    LabelSample Sample = LabelSample::U32;

    const std::byte* Pixel(int x, int y) const {
        return Data + static_cast<std::ptrdiff_t>(y) * RowStride +
               static_cast<std::ptrdiff_t>(x) * ColumnStride;
    }
};

// A label image held in memory, row after row without gaps, in the smallest sample that holds
// its labels as the file stored them: a 16-bit file takes 2 bytes a pixel, never 4. The rows
// hold nothing defined until written: a decoder writes every one, and clearing megabytes first
// would cost as much again.
class LabelImage {
  public:
    LabelImage() = default;
    LabelImage(int width, int height, LabelSample sample)
        : width_(width),
          height_(height),
          sample_(sample),
          bytes_(Allocate(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                          LabelSampleBytes(sample))) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    LabelSample Sample() const { return sample_; }
    std::byte* Row(int y) { return bytes_.get() + RowBytes() * static_cast<std::size_t>(y); }
    const std::byte* Row(int y) const {
        return bytes_.get() + RowBytes() * static_cast<std::size_t>(y);
    }
    std::size_t RowBytes() const {
        return static_cast<std::size_t>(width_) * LabelSampleBytes(sample_);
    }

    LabelImageView View() const {
        const auto column = static_cast<std::ptrdiff_t>(LabelSampleBytes(sample_));
        return {bytes_.get(), width_, height_, column * width_, column, sample_};
    }

  private:
    struct Free {
        void operator()(std::byte* bytes) const { std::free(bytes); }
    };
    using Bytes = std::unique_ptr<std::byte[], Free>;

    // In whole huge pages, where the system gives them: first touching a large image's memory
    // a 4 KiB page at a time costs more than decoding into it.
    static Bytes Allocate(std::size_t size) {
        constexpr std::size_t kHugePage = std::size_t{2} << 20;
        const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
        void* bytes = size < kHugePage ? std::malloc(size == 0 ? 1 : size)
                                       : std::aligned_alloc(kHugePage, rounded);
        if (!bytes) throw std::bad_alloc();
        if (size >= kHugePage) ::madvise(bytes, rounded, MADV_HUGEPAGE);
        return Bytes(static_cast<std::byte*>(bytes));
    }

    int width_ = 0;
    int height_ = 0;
    LabelSample sample_ = LabelSample::U32;
    Bytes bytes_;
};
