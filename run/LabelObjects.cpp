#include "LabelObjects.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Exceptions.h"
#include "ObjectWorkers.h"

namespace {

template <class Sample>
Sample Load(const std::byte* at) {
    Sample value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Calls visit with a value of the image's sample type, to pick the loop built for it.
template <class Visit>
decltype(auto) WithSampleType(LabelSample sample, Visit&& visit) {
    switch (sample) {
        case LabelSample::U8:
            return visit(std::uint8_t{});
        case LabelSample::U16:
            return visit(std::uint16_t{});
        case LabelSample::I8:
            return visit(std::int8_t{});
        case LabelSample::I16:
            return visit(std::int16_t{});
        case LabelSample::I32:
            return visit(std::int32_t{});
        case LabelSample::U32:
            break;
    }
    return visit(std::uint32_t{});
}

// Where each label's extent is kept: open addressing on the label's value, so that any value
// up to 2³² − 1 costs one slot. 0, the background, is never stored and marks a free slot.
class ExtentTable {
  public:
    ExtentTable() : keys_(kFirstCapacity, 0), slots_(kFirstCapacity, 0) {}

    LabelExtent& Of(std::uint32_t label) {
        if (label == lastLabel_) return extents_[lastSlot_];
        std::size_t at = Home(label);
        while (keys_[at] != 0 && keys_[at] != label) at = (at + 1) & (keys_.size() - 1);
        if (keys_[at] == 0) {
            if (2 * (extents_.size() + 1) > keys_.size()) {
                Grow();
                return Of(label);
            }
            keys_[at] = label;
            slots_[at] = static_cast<std::uint32_t>(extents_.size());
            extents_.push_back({label, {}, 0});
        }
        lastLabel_ = label;
        lastSlot_ = slots_[at];
        return extents_[lastSlot_];
    }
    std::vector<LabelExtent>& Extents() { return extents_; }

  private:
    // A power of two, so that a slot is found by masking.
    static constexpr std::size_t kFirstCapacity = 1024;

    std::size_t Home(std::uint32_t label) const {
        // Fibonacci hashing: consecutive labels land far apart.
        return static_cast<std::size_t>((std::uint64_t{label} * 0x9E3779B97F4A7C15u) >> 32) &
               (keys_.size() - 1);
    }
    void Grow() {
        std::vector<std::uint32_t> keys(keys_.size() * 2, 0);
        std::vector<std::uint32_t> slots(keys.size(), 0);
        keys_.swap(keys);
        slots_.swap(slots);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == 0) continue;
            std::size_t at = Home(keys[i]);
            while (keys_[at] != 0) at = (at + 1) & (keys_.size() - 1);
            keys_[at] = keys[i];
            slots_[at] = slots[i];
        }
    }

    std::vector<std::uint32_t> keys_;
    std::vector<std::uint32_t> slots_;
    std::vector<LabelExtent> extents_;
    std::uint32_t lastLabel_ = 0;  // never a stored label: the first look-up is searched
    std::uint32_t lastSlot_ = 0;
};

template <class Sample>
std::uint32_t LabelOf(Sample value) {
    if constexpr (std::is_signed_v<Sample>) {
        if (value < 0) throw Exception("the label image holds a negative value");
    }
    return static_cast<std::uint32_t>(value);
}

template <class Sample>
std::vector<LabelExtent> FindLabelsOf(const LabelImageView& image) {
    ExtentTable table;
    const std::ptrdiff_t step = image.ColumnStride;
    for (int y = 0; y < image.Height; ++y) {
        const std::byte* row = image.Pixel(0, y);
        int x = 0;
        while (x < image.Width) {
            const Sample value = Load<Sample>(row + x * step);
            const int begin = x++;
            while (x < image.Width && Load<Sample>(row + x * step) == value) ++x;
            if (value == 0) continue;
            LabelExtent& extent = table.Of(LabelOf(value));
            ObjectBox& box = extent.Box;
            if (extent.Pixels == 0) {
                box = {begin, y, x - begin, 1};
            } else {
                // Rows come in order, so the bottom only grows; columns in any order.
                const int right = std::max(box.X + box.Width, x);
                box.X = std::min(box.X, begin);
                box.Width = right - box.X;
                box.Height = y + 1 - box.Y;
            }
            extent.Pixels += x - begin;
        }
    }
    std::vector<LabelExtent> extents = std::move(table.Extents());
    std::sort(extents.begin(), extents.end(),
              [](const LabelExtent& a, const LabelExtent& b) { return a.Label < b.Label; });
    return extents;
}

// 64 flags (bytes 0 or 1) as the bits of a word, the first flag in bit 0.
std::uint64_t PackFlags(const std::uint8_t* flags) {
    std::uint64_t word = 0;
    for (unsigned group = 0; group < 8; ++group) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, flags + 8 * group, 8);
        // Moves the low bit of byte i to bit 56 + i; no two products overlap, so the top byte
        // holds the eight flags in column order.
        word |= (eight * 0x0102040810204080u >> 56) << (8 * group);
    }
    return word;
}

// Ors 64 bits into a plane row at any column; bits past the row's last word are 0.
void OrBits(std::uint64_t* row, std::size_t words, int column, std::uint64_t bits) {
    const auto at = static_cast<std::size_t>(column) / 64;
    const int shift = column % 64;
    row[at] |= bits << shift;
    if (shift != 0 && at + 1 < words) row[at + 1] |= bits >> (64 - shift);
}

template <class Sample>
CutOutObject CutOutOf(const LabelImageView& image, const LabelExtent& extent) {
    const CutOutFrame frame = CutOutOrigin(extent.Box, image.Width, image.Height);
    CutOutObject object{ObjectPlane(frame.Width, frame.Height), frame.X, frame.Y};
    const ObjectBox& box = extent.Box;
    // Every label of the image fits the sample, so the comparison can be made in its type.
    const auto label = static_cast<Sample>(extent.Label);
    const std::ptrdiff_t step = image.ColumnStride;
    // Rows and columns of the margin hold none of the label's pixels: only the box is read,
    // 64 columns at a time: first a flag per column (a loop the compiler vectorises), then the
    // flags packed into a word.
    std::uint8_t flags[64];
    for (int y = box.Y; y < box.Y + box.Height; ++y) {
        std::uint64_t* bits = object.Plane.Row(y - frame.Y);
        const std::byte* row = image.Pixel(0, y);
        for (int start = box.X; start < box.X + box.Width; start += 64) {
            const int count = std::min(64, box.X + box.Width - start);
            const std::byte* first = row + start * step;
            if (step == static_cast<std::ptrdiff_t>(sizeof(Sample))) {
                for (int i = 0; i < count; ++i) {
                    flags[i] = Load<Sample>(first + i * sizeof(Sample)) == label;
                }
            } else {
                for (int i = 0; i < count; ++i) flags[i] = Load<Sample>(first + i * step) == label;
            }
            std::fill(flags + count, flags + 64, std::uint8_t{0});
            OrBits(bits, object.Plane.WordsPerRow(), start - frame.X, PackFlags(flags));
        }
    }
    return object;
}

template <class Sample>
NeighbourAgreement AgreementOf(const LabelImageView& image) {
    NeighbourAgreement agreement;
    const std::ptrdiff_t step = image.ColumnStride;
    for (int y = 0; y < image.Height; ++y) {
        const std::byte* row = image.Pixel(0, y);
        const std::byte* above = y > 0 ? image.Pixel(0, y - 1) : nullptr;
        const std::byte* below = y + 1 < image.Height ? image.Pixel(0, y + 1) : nullptr;
        for (int x = 0; x < image.Width; ++x) {
            const Sample value = Load<Sample>(row + x * step);
            if (value == 0) continue;
            ++agreement.NonZero;
            const bool agrees =
                (x > 0 && Load<Sample>(row + (x - 1) * step) == value) ||
                (x + 1 < image.Width && Load<Sample>(row + (x + 1) * step) == value) ||
                (above && Load<Sample>(above + x * step) == value) ||
                (below && Load<Sample>(below + x * step) == value);
            agreement.Agreeing += agrees;
        }
    }
    return agreement;
}

}  // namespace

std::vector<LabelExtent> FindLabels(const LabelImageView& image) {
    return WithSampleType(image.Sample,
                          [&](auto sample) { return FindLabelsOf<decltype(sample)>(image); });
}

CutOutObject CutOutLabel(const LabelImageView& image, const LabelExtent& extent) {
    return WithSampleType(image.Sample,
                          [&](auto sample) { return CutOutOf<decltype(sample)>(image, extent); });
}

ObjectRecord MeasureLabel(const LabelImageView& image, const LabelExtent& extent,
                          const ObjectOptions& options) {
    return MeasureCutOut(CutOutLabel(image, extent), extent.Label, extent.Box, options);
}

std::vector<ObjectRecord> MeasureLabels(const LabelImageView& image, const ObjectOptions& options,
                                        int workers) {
    const std::vector<LabelExtent> extents = FindLabels(image);
    std::vector<ObjectRecord> records(extents.size());
    ForEachIndex(extents.size(), workers,
                 [&](std::size_t i) { records[i] = MeasureLabel(image, extents[i], options); });
    return records;
}

NeighbourAgreement MeasureNeighbourAgreement(const LabelImageView& image) {
    return WithSampleType(image.Sample,
                          [&](auto sample) { return AgreementOf<decltype(sample)>(image); });
}

bool LooksLikeLabels(const NeighbourAgreement& agreement) {
    // Nineteen in twenty: a label image falls short only when most of its objects are single
    // pixels, while a photo's noise leaves many pixels unlike all four of their neighbours.
    return 20 * agreement.Agreeing >= 19 * agreement.NonZero;
}
