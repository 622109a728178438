/*
 * Presents a strided array as the rows of a grey image. The constructor settles the sample format
 * once: integers keep their own width, while floats are scanned whole by FiniteRange, whose lowest
 * and highest values fix the scale to 16 bits. Deliver then walks the rows in order of y, between
 * one Begin and one End. The elements are not copied on construction, so the array's memory must
 * outlive the object.
 */
#include "ArrayRows.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

double FloatAt(const std::byte* at, int itemSize) {
    if (itemSize == 4) {
        float value = 0;
        // Copied bytewise because an arbitrary step can leave the element unaligned for its type.
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    double value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

std::optional<ElementRange> FiniteRange(const StridedArray& array) {
    if (array.Kind != StridedArray::Element::Float) return std::nullopt;
    // Inverted bounds, so the first element replaces both: 3 then -1 gives 3..3, then -1..3. With
    // no elements they stay inverted and are still returned as a range.
    ElementRange range{INFINITY, -INFINITY};
    for (int y = 0; y < array.Height; ++y) {
        const std::byte* row = array.Data + y * array.RowStep;
        for (int x = 0; x < array.Width; ++x) {
            const double value = FloatAt(row + x * array.ColumnStep, array.ItemSize);
            if (!std::isfinite(value)) return std::nullopt;
            range.Lowest = std::min(range.Lowest, value);
            range.Highest = std::max(range.Highest, value);
        }
    }
    return range;
}

ArrayRows::ArrayRows(const StridedArray& array, bool signedIntegers) : array_(array) {
    format_.Kind = SampleKind::Grey;
    if (array.Kind == StridedArray::Element::Float) {
        if (array.ItemSize != 4 && array.ItemSize != 8)
            throw std::invalid_argument("floats of 4 or 8 bytes are read as rows");
        const std::optional<ElementRange> range = FiniteRange(array);
        if (!range) throw std::invalid_argument("a float array read as rows holds finite numbers");
        scale_.emplace(range->Lowest, range->Highest);
        format_.Bits = 16;
        format_.FromFloat = true;
        return;
    }
    if (array.ItemSize != 1 && array.ItemSize != 2 && array.ItemSize != 4)
        throw std::invalid_argument("integers of 1, 2 or 4 bytes are read as rows");
    format_.Bits = static_cast<unsigned>(8 * array.ItemSize);
    format_.Signed = signedIntegers;
}

void ArrayRows::Deliver(RowSink& sink, int, int) const {
    // Every row whole: the sinks cut what they keep.
    const ImageExtent extent{array_.Width, array_.Height, array_.Width, array_.Height};
    sink.Begin(extent, format_);
    // Integers lying next to each other go to the sink straight from the array: 2-byte elements
    // with a step of 2 do, a step of 4 or -2 is gathered first.
    const bool packed = !scale_ && array_.ColumnStep == array_.ItemSize;
    // One buffer serves every gathered row, so its samples hold only until the next row overwrites
    // them.
    std::vector<std::uint8_t> samples(
        packed ? 0 : static_cast<std::size_t>(array_.Width) * (format_.Bits / 8));
    for (int y = 0; y < array_.Height; ++y) {
        const std::byte* row = array_.Data + y * array_.RowStep;
        if (packed) {
            sink.Row({y, reinterpret_cast<const std::uint8_t*>(row), 0, 1});
            continue;
        }
        for (int x = 0; x < array_.Width; ++x) {
            const std::byte* at = row + x * array_.ColumnStep;
            if (scale_) {
                PutSample(samples.data(), 16, static_cast<std::size_t>(x),
                          scale_->Level(FloatAt(at, array_.ItemSize)));
            } else {
                std::memcpy(samples.data() + static_cast<std::size_t>(x) * array_.ItemSize, at,
                            static_cast<std::size_t>(array_.ItemSize));
            }
        }
        sink.Row({y, samples.data(), 0, 1});
    }
    sink.End();
}
