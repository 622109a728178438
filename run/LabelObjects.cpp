#include "LabelObjects.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "DecodeLimits.h"
#include "Exceptions.h"
#include "Limits.h"
#include "ObjectWorkers.h"
#include "PlaneRuns.h"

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

// A table from label values to slots: open addressing on the value, so that any value up to
// 2³² − 1 costs one entry. 0, the background, is never stored and marks a free entry.
class LabelSlots {
  public:
    explicit LabelSlots(std::size_t labels = 0) {
        std::size_t capacity = kFirstCapacity;
        while (capacity < 2 * labels) capacity *= 2;
        keys_.assign(capacity, 0);
        slots_.assign(capacity, 0);
    }

    // The slot of `label`, or nullptr.
    const std::uint32_t* Find(std::uint32_t label) const {
        std::size_t at = Home(label);
        while (keys_[at] != 0) {
            if (keys_[at] == label) return &slots_[at];
            at = (at + 1) & (keys_.size() - 1);
        }
        return nullptr;
    }
    // The slot of `label`, given `next` if it has none yet; `added` says which.
    std::uint32_t FindOrAdd(std::uint32_t label, std::uint32_t next, bool& added) {
        std::size_t at = Home(label);
        while (keys_[at] != 0 && keys_[at] != label) at = (at + 1) & (keys_.size() - 1);
        added = keys_[at] == 0;
        if (!added) return slots_[at];
        if (2 * (++count_) > keys_.size()) {
            Grow();
            return Insert(label, next);
        }
        keys_[at] = label;
        slots_[at] = next;
        return next;
    }

  private:
    // A power of two, so that an entry is found by masking.
    static constexpr std::size_t kFirstCapacity = 1024;

    std::size_t Home(std::uint32_t label) const {
        // Fibonacci hashing: consecutive labels land far apart.
        return static_cast<std::size_t>((std::uint64_t{label} * 0x9E3779B97F4A7C15u) >> 32) &
               (keys_.size() - 1);
    }
    std::uint32_t Insert(std::uint32_t label, std::uint32_t slot) {
        std::size_t at = Home(label);
        while (keys_[at] != 0) at = (at + 1) & (keys_.size() - 1);
        keys_[at] = label;
        slots_[at] = slot;
        return slot;
    }
    void Grow() {
        std::vector<std::uint32_t> keys(keys_.size() * 2, 0);
        std::vector<std::uint32_t> slots(keys.size(), 0);
        keys_.swap(keys);
        slots_.swap(slots);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != 0) Insert(keys[i], slots[i]);
        }
    }

    std::vector<std::uint32_t> keys_;
    std::vector<std::uint32_t> slots_;
    std::size_t count_ = 0;
};

// A label found, with the number of its runs (stretches of one row).
struct FoundLabel {
    LabelExtent Extent;
    std::int64_t Runs = 0;
};

// Where each label's extent is kept, in the order the labels are first met.
class ExtentTable {
  public:
    FoundLabel& Of(std::uint32_t label) {
        if (label == lastLabel_) return found_[lastSlot_];
        bool added = false;
        lastSlot_ = slots_.FindOrAdd(label, static_cast<std::uint32_t>(found_.size()), added);
        if (added) {
            // Refused before the objects' memory grows past what a batch can hold.
            if (found_.size() == kMaxObjectsPerImage)
                throw EImageTooLarge(TooManyObjectsText("the label image", "labels"));
            found_.push_back({{label, {}, 0}, 0});
        }
        lastLabel_ = label;
        return found_[lastSlot_];
    }
    std::vector<FoundLabel>& Found() { return found_; }

  private:
    LabelSlots slots_;
    std::vector<FoundLabel> found_;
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

// Calls visit(y, begin, end, value) for every run of one non-zero value in each row, rows from
// the top.
template <class Sample, class Visit>
void ForEachLabelRun(const LabelImageView& image, Visit&& visit) {
    const std::ptrdiff_t step = image.ColumnStride;
    for (int y = 0; y < image.Height; ++y) {
        const std::byte* row = image.Pixel(0, y);
        int x = 0;
        while (x < image.Width) {
            const Sample value = Load<Sample>(row + x * step);
            const int begin = x++;
            while (x < image.Width && Load<Sample>(row + x * step) == value) ++x;
            if (value != 0) visit(y, begin, x, value);
        }
    }
}

template <class Sample>
std::vector<FoundLabel> FindLabelsOf(const LabelImageView& image) {
    ExtentTable table;
    ForEachLabelRun<Sample>(image, [&](int y, int begin, int end, Sample value) {
        FoundLabel& found = table.Of(LabelOf(value));
        LabelExtent& extent = found.Extent;
        ObjectBox& box = extent.Box;
        if (extent.Pixels == 0) {
            box = {begin, y, end - begin, 1};
        } else {
            // Rows come in order, so the bottom only grows; columns in any order.
            const int right = std::max(box.X + box.Width, end);
            box.X = std::min(box.X, begin);
            box.Width = right - box.X;
            box.Height = y + 1 - box.Y;
        }
        extent.Pixels += end - begin;
        ++found.Runs;
    });
    std::vector<FoundLabel> found = std::move(table.Found());
    std::sort(found.begin(), found.end(), [](const FoundLabel& a, const FoundLabel& b) {
        return a.Extent.Label < b.Extent.Label;
    });
    return found;
}

std::vector<FoundLabel> FindLabelsWithRuns(const LabelImageView& image) {
    return WithSampleType(image.Sample,
                          [&](auto sample) { return FindLabelsOf<decltype(sample)>(image); });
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
    const CutOutFrame frame = CutOutFrameOf(extent.Box, image.Width, image.Height);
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
    const std::vector<FoundLabel> found = FindLabelsWithRuns(image);
    std::vector<LabelExtent> extents;
    extents.reserve(found.size());
    for (const FoundLabel& label : found) extents.push_back(label.Extent);
    return extents;
}

namespace {

// A label is cut out from its runs when its box holds more than this many times its pixels:
// reading the box of any other costs at most as much for each of its pixels.
constexpr std::int64_t kSpreadBoxFactor = 16;

template <class Sample>
void GatherRuns(const LabelImageView& image, const LabelSlots& spread,
                std::vector<std::size_t>& next, std::vector<LabelRun>& runs) {
    std::uint32_t lastLabel = 0;
    const std::uint32_t* lastSlot = nullptr;
    ForEachLabelRun<Sample>(image, [&](int y, int begin, int end, Sample value) {
        const auto label = static_cast<std::uint32_t>(value);
        if (label != lastLabel) {
            lastLabel = label;
            lastSlot = spread.Find(label);
        }
        if (lastSlot) runs[next[*lastSlot]++] = {y, begin, end};
    });
}

}  // namespace

ImageLabels::ImageLabels(const LabelImageView& image) : image_(image) {
    const std::vector<FoundLabel> found = FindLabelsWithRuns(image);
    extents_.reserve(found.size());
    for (const FoundLabel& label : found) extents_.push_back(label.Extent);
    // The spread labels, each runs' first place, while their runs fit what may be held.
    firstRun_.assign(found.size() + 1, 0);
    fromRuns_.assign(found.size(), 0);
    std::size_t held = 0;
    std::int64_t spreadBoxes = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        const LabelExtent& extent = found[i].Extent;
        firstRun_[i] = held;
        const std::int64_t box = std::int64_t{extent.Box.Width} * extent.Box.Height;
        if (box > kSpreadBoxFactor * extent.Pixels &&
            held + static_cast<std::uint64_t>(found[i].Runs) <= kMaxLabelRunsHeld) {
            fromRuns_[i] = 1;
            held += static_cast<std::size_t>(found[i].Runs);
            spreadBoxes += box;
        }
    }
    firstRun_[found.size()] = held;
    // Reading their boxes costs no more than the pass over the image that gathers their runs.
    if (spreadBoxes <= std::int64_t{image.Width} * image.Height) {
        std::fill(fromRuns_.begin(), fromRuns_.end(), std::uint8_t{0});
        return;
    }
    LabelSlots spread(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        bool added = false;
        if (fromRuns_[i])
            spread.FindOrAdd(found[i].Extent.Label, static_cast<std::uint32_t>(i), added);
    }
    runs_.resize(held);
    std::vector<std::size_t> next(firstRun_.begin(), firstRun_.end() - 1);
    WithSampleType(image.Sample,
                   [&](auto sample) { GatherRuns<decltype(sample)>(image, spread, next, runs_); });
}

CutOutObject ImageLabels::CutOut(std::size_t index) const {
    const LabelExtent& extent = extents_[index];
    if (!fromRuns_[index]) return CutOutLabel(image_, extent);
    const CutOutFrame frame = CutOutFrameOf(extent.Box, image_.Width, image_.Height);
    CutOutObject object{ObjectPlane(frame.Width, frame.Height), frame.X, frame.Y};
    for (std::size_t r = firstRun_[index]; r < firstRun_[index + 1]; ++r) {
        const LabelRun& run = runs_[r];
        SetRun(object.Plane, run.Y - frame.Y, {run.Begin - frame.X, run.End - frame.X});
    }
    return object;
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
    const ImageLabels labels(image);
    const std::vector<LabelExtent>& extents = labels.Extents();
    std::vector<ObjectRecord> records(extents.size());
    ForEachIndex(extents.size(), workers, [&](std::size_t i) {
        records[i] = MeasureCutOut(labels.CutOut(i), extents[i].Label, extents[i].Box, options);
    });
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
