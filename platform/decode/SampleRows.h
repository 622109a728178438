#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Signature.h"

class ByteSource;

// What every decoder hands on: the image's pixels as rows of samples in the file's own layout
// and sample size, before any rule says which pixels are the object. A sink turns them into
// whatever it keeps (an object plane, a histogram, labels).

// The channels of one pixel, in this order within it.
enum class SampleKind {
    Grey,       // grey
    GreyAlpha,  // grey, alpha
    Rgb,        // red, green, blue
    Rgba,       // red, green, blue, alpha
    Palette,    // an index into SampleFormat::Palette
};

// One colour of a palette, at the palette's scale (SampleFormat::PaletteBits).
struct PaletteEntry {
    std::uint16_t Red = 0;
    std::uint16_t Green = 0;
    std::uint16_t Blue = 0;
    std::uint16_t Alpha = 0;  // opaque (the scale's largest value) where the file gives none
};

struct SampleFormat {
    SampleKind Kind = SampleKind::Grey;
    // Bits of each sample (of each index for Palette): 1, 2, 4, 8, 16 or 32. Colour and alpha
    // kinds have 8 or 16; Palette 1 to 8 (any of 1-8: a TIFF may store 3, 5, 6 or 7-bit
    // indices); grey any of the six.
    unsigned Bits = 8;
    // Two's complement samples; only a Grey kind of 8, 16 or 32 bits is ever signed.
    bool Signed = false;
    // Grey stored with white at 0 (a TIFF's MinIsWhite): the grey samples are handed on with
    // every bit flipped, so that 0 is black as in every other layout. A sink that wants the
    // stored integers (labels) flips them back.
    bool TurnedOver = false;
    // Floating-point samples handed on as 16-bit grey on the scale of the range they use (see
    // DecodeImage): levels, no longer the stored numbers.
    bool FromFloat = false;
    // Palette only: the colours by index. An index past the last entry is opaque black.
    std::vector<PaletteEntry> Palette;
    // The scale of the palette's channels and alpha: 8 (largest 255) or 16 (largest 65535).
    unsigned PaletteBits = 8;

    unsigned Channels() const {
        switch (Kind) {
            case SampleKind::GreyAlpha:
                return 2;
            case SampleKind::Rgb:
                return 3;
            case SampleKind::Rgba:
                return 4;
            default:
                return 1;
        }
    }
    unsigned BitsPerPixel() const { return Channels() * Bits; }
    // The largest unsigned sample, 2^Bits - 1 (for a grey sample: white).
    std::uint32_t Largest() const {
        return Bits >= 32 ? UINT32_MAX : (std::uint32_t{1} << Bits) - 1;
    }
};

// How a row's samples lie in memory, for every kind and size alike: pixel x's channel c is
// sample number x * Channels() + c. Below 8 bits, samples are packed from the high bits of each
// byte down (as BMP, PNG and TIFF store them); 8-bit samples are bytes; 16 and 32-bit samples
// are the machine's integers (byte order already resolved), suitably aligned.
//
// The raw bits of sample `index`: unsigned, below 2^Bits (for Signed samples, their two's
// complement bits; SignedSampleAt gives the value).
inline std::uint32_t SampleAt(const std::uint8_t* samples, unsigned bits, std::size_t index) {
    switch (bits) {
        case 8:
            return samples[index];
        case 16: {
            std::uint16_t value = 0;
            std::memcpy(&value, samples + 2 * index, sizeof value);
            return value;
        }
        case 32: {
            std::uint32_t value = 0;
            std::memcpy(&value, samples + 4 * index, sizeof value);
            return value;
        }
        default: {
            // Samples of 3, 5, 6 or 7 bits may run on into the next byte.
            const std::size_t bit = index * bits;
            const unsigned end = static_cast<unsigned>(bit % 8) + bits;
            const std::uint8_t* p = samples + bit / 8;
            const unsigned window = end <= 8 ? p[0] << 8 : (p[0] << 8 | p[1]);
            return (window >> (16u - end)) & ((1u << bits) - 1);
        }
    }
}
inline std::int64_t SignedSampleAt(const std::uint8_t* samples, unsigned bits, std::size_t index) {
    const std::uint32_t raw = SampleAt(samples, bits, index);
    const std::uint64_t half = std::uint64_t{1} << (bits - 1);
    return static_cast<std::int64_t>(raw) - (raw >= half ? std::int64_t(2 * half) : 0);
}

// Writes sample `index` of a row in that layout, leaving the other samples' bits alone (for
// decoders and tests that build rows).
inline void PutSample(std::uint8_t* samples, unsigned bits, std::size_t index,
                      std::uint32_t value) {
    switch (bits) {
        case 8:
            samples[index] = static_cast<std::uint8_t>(value);
            return;
        case 16: {
            const auto narrow = static_cast<std::uint16_t>(value);
            std::memcpy(samples + 2 * index, &narrow, sizeof narrow);
            return;
        }
        case 32:
            std::memcpy(samples + 4 * index, &value, sizeof value);
            return;
        default: {
            const std::size_t bit = index * bits;
            const unsigned end = static_cast<unsigned>(bit % 8) + bits;
            std::uint8_t* p = samples + bit / 8;
            const unsigned mask = ((1u << bits) - 1) << (16u - end);
            const unsigned window = (p[0] << 8 | (end > 8 ? p[1] : 0u)) & ~mask;
            const unsigned merged = window | (value << (16u - end) & mask);
            p[0] = static_cast<std::uint8_t>(merged >> 8);
            if (end > 8) p[1] = static_cast<std::uint8_t>(merged);
        }
    }
}

// The whole image, as it is to be shown (a TIFF's orientation already applied), and the part of
// it delivered: rows 0 to KeptHeight - 1, columns 0 to KeptWidth - 1.
struct ImageExtent {
    int Width = 0;
    int Height = 0;
    int KeptWidth = 0;
    int KeptHeight = 0;
    bool Whole() const { return KeptWidth == Width && KeptHeight == Height; }
};

// Pixels First, First + Step, ... (below KeptWidth) of shown row Y. Samples points at the row's
// column 0 in the layout above; only the pixels named are meaningful, and they stay valid only
// during the call.
struct SampleRow {
    int Y = 0;
    const std::uint8_t* Samples = nullptr;
    int First = 0;
    int Step = 1;
};

// Where a decoder delivers an image. The calls come in this order:
//   Begin(extent, format)  once, before any row;
//   Row(row)               any number of times: together they carry every kept pixel exactly
//                          once. Rows may come in any order (a bottom-up BMP or a TIFF stored
//                          bottom-up or turned delivers its last shown row first) and a row may
//                          come in several calls with different First and Step; the decoders
//                          here deliver each row once, whole (First 0, Step 1), an interlaced
//                          PNG's too, so that a sink's count of a row never depends on how the
//                          file was laid out;
//   End()                  once, after every kept pixel was delivered.
// A decoder that fails raises an Exception between calls and does not call End(); the sink's
// state is then to be thrown away. A sink may raise to stop the decoding; the exception reaches
// DecodeImage's caller.
class RowSink {
  public:
    virtual ~RowSink() = default;
    virtual void Begin(const ImageExtent& extent, const SampleFormat& format) = 0;
    virtual void Row(const SampleRow& row) = 0;
    virtual void End() {}
};

// Decodes a BMP, PNG, TIFF, JPEG or NPY file, chosen by its first bytes, into the sink, and returns
// its kind. The kept part is at least the image's first limitWidth columns and limitHeight rows
// (each cut to the image's size): decoders read no further than those need, except where the file's
// layout makes the rest cost nothing more (an interlaced PNG, whose every row is decoded anyway,
// is delivered whole); a sink that wants less cuts for itself. INT_MAX for both keeps the
// whole image. A TIFF of floating-point grey (32 or 64 bits) comes as 16-bit grey: samples
// within 0 to 1 with 1 as white, else within 0 to 255 with 255 as white, else stretched from
// the image's lowest value to its highest; a sample that is not a finite number is an error.
// Raises as DecodeMask (DecodedMask.h) does.
ImageKind DecodeImage(const ByteSource& source, RowSink& sink, int limitWidth = INT_MAX,
                      int limitHeight = INT_MAX);

// The same for a caller that knows the kind already (SniffImageKind): the signature is looked
// at once. Unknown raises EUnknownImageFormat.
void DecodeImageOfKind(ImageKind kind, const ByteSource& source, RowSink& sink,
                       int limitWidth = INT_MAX, int limitHeight = INT_MAX);

// The kind of the bytes by their signature (SniffImageKind of their first bytes).
ImageKind SniffImageKind(const ByteSource& source);
