#include "LabelFile.h"

#include <cstring>

#include "SampleRows.h"

namespace {

LabelSample SampleFor(const SampleFormat& format) {
    if (format.FromFloat) {
        throw ENotALabelImage(
            "not a label image: its samples are floating-point numbers, and a label image holds "
            "integers");
    }
    if (format.Kind == SampleKind::Palette) return LabelSample::U8;
    if (format.Kind != SampleKind::Grey) {
        throw ENotALabelImage(
            "not a label image: it has colour pixels, and a label image has one integer per "
            "pixel (grey or palette)");
    }
    switch (format.Bits) {
        case 16:
            return format.Signed ? LabelSample::I16 : LabelSample::U16;
        case 32:
            return format.Signed ? LabelSample::I32 : LabelSample::U32;
        default:  // 1 to 8 bits
            return format.Signed ? LabelSample::I8 : LabelSample::U8;
    }
}

// Keeps every delivered sample as its integer, in rows of the image's own sample size.
class LabelSink : public RowSink {
  public:
    void Begin(const ImageExtent& extent, const SampleFormat& format) override {
        bits_ = format.Bits;
        // Labels are the integers as stored, whatever the grey they would show.
        storedFlip_ = format.TurnedOver ? format.Largest() : 0;
        image_ = LabelImage(extent.KeptWidth, extent.KeptHeight, SampleFor(format));
    }

    void Row(const SampleRow& row) override {
        std::byte* out = image_.Row(row.Y);
        if (row.First == 0 && row.Step == 1 && bits_ >= 8 && storedFlip_ == 0) {
            // Whole bytes in the machine's order already: the row as it is.
            std::memcpy(out, row.Samples, image_.RowBytes());
            return;
        }
        const std::size_t bytes = LabelSampleBytes(image_.Sample());
        for (int x = row.First; x < image_.Width(); x += row.Step) {
            const std::uint32_t value =
                SampleAt(row.Samples, bits_, static_cast<std::size_t>(x)) ^ storedFlip_;
            // The low bytes of the sample (x86-64 stores the low byte first): the same
            // integer in the stored size.
            std::memcpy(out + bytes * static_cast<std::size_t>(x), &value, bytes);
        }
    }

    LabelImage Take() { return std::move(image_); }

  private:
    unsigned bits_ = 8;
    std::uint32_t storedFlip_ = 0;
    LabelImage image_;
};

}  // namespace

LabelImage DecodeLabelImage(const ByteSource& source) {
    LabelSink sink;
    DecodeImage(source, sink);
    return sink.Take();
}
