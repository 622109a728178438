#include "PalettePng.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little,
              "a row's runs are found by reading 8 bytes as one little-endian word");

// The checksum's modulus (the largest prime below 2^16), as the zlib format defines it.
constexpr std::uint64_t kChecksumModulus = 65521;
// The farthest back a deflate copy reaches.
constexpr std::size_t kFarthestCopy = 32768;
// The shortest and longest deflate copy.
constexpr std::size_t kShortestCopy = 3;
constexpr std::size_t kLongestCopy = 258;
// The bytes gathered before they go to the sink: one write for a whole pane picture, and a
// bounded buffer for a picture of a mask measured whole.
constexpr std::size_t kPieceBytes = 64 * 1024;
// The room one code can take in the stream: the longest, a copy of 13 + 18 bits, may complete
// a four-byte word of bits gathered before it.
constexpr std::size_t kCodeBytes = 8;
// The longest literal code (bytes 144-255).
constexpr std::size_t kLongestLiteralBits = 9;

// The fixed code's bits in the order deflate sends them: a Huffman code goes out highest bit
// first into a stream filled from the lowest bit.
constexpr std::uint32_t Reversed(std::uint32_t code, int count) {
    std::uint32_t reversed = 0;
    for (int i = 0; i < count; ++i) reversed |= ((code >> i) & 1u) << (count - 1 - i);
    return reversed;
}

struct Code {
    std::uint32_t Bits = 0;  // in sending order, extra bits included
    int Count = 0;
};

// The fixed literal/length code of symbol 0-287.
constexpr Code SymbolCode(unsigned symbol) {
    if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
    if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
    if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
    return {Reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr std::array<unsigned, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<unsigned, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtraBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                    4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                    9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Every copy length's code with its extra bits, by length.
constexpr std::array<Code, kLongestCopy + 1> LengthCodes() {
    std::array<Code, kLongestCopy + 1> codes{};
    for (unsigned length = kShortestCopy; length <= kLongestCopy; ++length) {
        unsigned index = 0;
        while (index + 1 < kLengthBase.size() && kLengthBase[index + 1] <= length) ++index;
        const Code symbol = SymbolCode(257 + index);
        codes[length] = {symbol.Bits | (length - kLengthBase[index]) << symbol.Count,
                         symbol.Count + kLengthExtraBits[index]};
    }
    return codes;
}
constexpr std::array<Code, kLongestCopy + 1> kLengthCodes = LengthCodes();

constexpr std::array<Code, 256> LiteralCodes() {
    std::array<Code, 256> codes{};
    for (unsigned byte = 0; byte < 256; ++byte) codes[byte] = SymbolCode(byte);
    return codes;
}
constexpr std::array<Code, 256> kLiteralCodes = LiteralCodes();

// A distance's fixed 5-bit code with its extra bits.
Code DistanceCode(std::size_t distance) {
    std::size_t index = 0;
    while (index + 1 < kDistanceBase.size() && kDistanceBase[index + 1] <= distance) ++index;
    return {Reversed(static_cast<std::uint32_t>(index), 5) |
                static_cast<std::uint32_t>(distance - kDistanceBase[index]) << 5,
            5 + kDistanceExtraBits[index]};
}

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PatchBigEndian(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A chunk's check value over its type and data.
std::uint32_t ChunkCrc(const std::uint8_t* typeAndData, std::size_t count) {
    return static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, nullptr, 0), typeAndData, static_cast<z_size_t>(count)));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char* type,
                 const std::vector<std::uint8_t>& data) {
    AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendBigEndian(out, ChunkCrc(out.data() + typeAt, out.size() - typeAt));
}

// A row of one-byte indexes packed Bits to a byte, the leftmost pixel in the high bits, the
// unused bits of the last byte 0.
template <int Bits>
void PackByteIndexes(const std::uint8_t* indexes, int width, std::uint8_t* row) {
    constexpr int kPerByte = 8 / Bits;
    for (int x = 0; x < width; x += kPerByte, ++row) {
        unsigned packed = 0;
        for (int i = 0; i < kPerByte; ++i) {
            packed = packed << Bits | (x + i < width ? indexes[x + i] : 0u);
        }
        *row = static_cast<std::uint8_t>(packed);
    }
}

// Where a copy of a whole row would reach: only a row within deflate's window is copied.
std::size_t RowCopyDistance(std::size_t rowBytes) {
    return rowBytes + 1;  // the row and its filter byte
}

}  // namespace

PalettePngWriter::PalettePngWriter(int width, int height, int bits, std::span<const TColor> palette,
                                   Sink sink)
    : rowBytes_((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8),
      sink_(std::move(sink)) {
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out_.reserve(kPieceBytes + kPieceBytes / 4);
    out_.insert(out_.end(), std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<std::uint32_t>(width));
    AppendBigEndian(header, static_cast<std::uint32_t>(height));
    constexpr std::uint8_t kPaletteColourType = 3;
    // Bit depth, colour type; deflate, adaptive filtering (each row says its filter), no
    // interlacing.
    header.insert(header.end(), {static_cast<std::uint8_t>(bits), kPaletteColourType, 0, 0, 0});
    AppendChunk(out_, "IHDR", header);
    std::vector<std::uint8_t> entries;
    for (const TColor colour : palette) {
        // 0xFFRRGGBB: red in bits 16-23, green in 8-15, blue in 0-7.
        entries.insert(entries.end(),
                       {static_cast<std::uint8_t>(colour >> 16),
                        static_cast<std::uint8_t>(colour >> 8), static_cast<std::uint8_t>(colour)});
    }
    AppendChunk(out_, "PLTE", entries);
    StartDataChunk();
    // The zlib header: deflate with a 32 KiB window, no dictionary, its check bits.
    out_.insert(out_.end(), {0x78, 0x01});
    streamEnd_ = out_.size();
    // One block, the last (1), of fixed codes (01 sent lowest bit first).
    Room(kCodeBytes);
    Put(0b011, 3);
    previous_.resize(rowBytes_);
}

void PalettePngWriter::Room(std::size_t bytes) {
    if (out_.size() < streamEnd_ + bytes) out_.resize(streamEnd_ + bytes);
}

void PalettePngWriter::SettleStream() {
    out_.resize(streamEnd_);
}

// Inline: called for every code, a few times a run. Writes into room made beforehand.
[[gnu::always_inline]] inline void PalettePngWriter::Put(std::uint32_t bits, int count) {
    bits_ |= std::uint64_t{bits} << bitCount_;
    bitCount_ += count;
    if (bitCount_ >= 32) {
        // Four whole bytes, lowest first (the machine is little-endian).
        const auto word = static_cast<std::uint32_t>(bits_);
        // The room made for the row or copy holds every word its codes fill.
        assert(streamEnd_ + 4 <= out_.size());
        std::memcpy(out_.data() + streamEnd_, &word, 4);
        streamEnd_ += 4;
        bits_ >>= 32;
        bitCount_ -= 32;
    }
}

void PalettePngWriter::PutLiteral(unsigned byte) {
    Put(kLiteralCodes[byte].Bits, kLiteralCodes[byte].Count);
}

void PalettePngWriter::PutCopy(std::size_t length, std::size_t distance) {
    Put(kLengthCodes[length].Bits, kLengthCodes[length].Count);
    // Only two distances are used: 1 for a run, the row's for a repeated row.
    static constexpr Code kOneBack = {0, 5};
    const Code code = distance == 1 ? kOneBack : DistanceCode(distance);
    Put(code.Bits, code.Count);
}

// `count` bytes of `byte`: the byte once, then copies of the byte before.
void PalettePngWriter::PutRun(unsigned byte, std::size_t count) {
    PutLiteral(byte);
    for (std::size_t left = count - 1; left > 0;) {
        if (left < kShortestCopy) {
            for (; left > 0; --left) PutLiteral(byte);
            break;
        }
        // The last copy is never shorter than the shortest.
        std::size_t piece = std::min(left, kLongestCopy);
        if (left > kLongestCopy && left - kLongestCopy < kShortestCopy)
            piece = left - kShortestCopy;
        PutCopy(piece, 1);
        left -= piece;
    }
}

// The rows equal to the row above since the last row written: one copy from a row back.
void PalettePngWriter::PutRepeatedRows() {
    std::size_t left = repeatedBytes_;
    repeatedBytes_ = 0;
    const std::size_t distance = RowCopyDistance(rowBytes_);
    // Each copy but the last two covers the longest length.
    Room((left / (kLongestCopy - kShortestCopy) + 2) * kCodeBytes);
    if (left < kShortestCopy) {
        // One row of a byte: its filter byte and its byte.
        for (std::size_t at = 0; at < left; ++at) PutLiteral(at == 0 ? 0 : previous_[at - 1]);
        return;
    }
    const Code code = DistanceCode(distance);
    while (left > 0) {
        std::size_t piece = std::min(left, kLongestCopy);
        if (left > kLongestCopy && left - kLongestCopy < kShortestCopy)
            piece = left - kShortestCopy;
        Put(kLengthCodes[piece].Bits, kLengthCodes[piece].Count);
        Put(code.Bits, code.Count);
        left -= piece;
    }
}

void PalettePngWriter::AddRepeatedRow() {
    if (RowCopyDistance(rowBytes_) > kFarthestCopy) return AddRow(previous_.data());
    repeatedBytes_ += RowCopyDistance(rowBytes_);
    AddRowToChecksum();
}

void PalettePngWriter::AddRow(const std::uint8_t* indexes) {
    const std::size_t distance = RowCopyDistance(rowBytes_);
    const bool copyable = havePrevious_ && distance <= kFarthestCopy;
    if (copyable && std::memcmp(indexes, previous_.data(), rowBytes_) == 0) {
        repeatedBytes_ += distance;
    } else {
        if (repeatedBytes_ > 0) PutRepeatedRows();
        // A copy's codes take fewer bits than the bytes it stands for as literals, so the row
        // takes at most a literal a byte.
        Room((distance * kLongestLiteralBits + 7) / 8 + kCodeBytes);
        // The row with its filter byte (0: none) as runs of one byte, found a word at a time;
        // the row's two checksum sums gathered run by run.
        std::uint64_t rowSum = 0, rowWeightedSum = 0;
        unsigned byte = 0;
        std::size_t start = 0;  // where the run starts, the filter byte at 0
        std::size_t i = 0;      // the next row byte to look at, at place i + 1
        for (;;) {
            const std::uint64_t repeated = 0x0101010101010101u * byte;
            for (;;) {
                if (i + 8 <= rowBytes_) {
                    std::uint64_t word;
                    std::memcpy(&word, indexes + i, 8);
                    word ^= repeated;
                    if (word == 0) {
                        i += 8;
                        continue;
                    }
                    i += static_cast<std::size_t>(std::countr_zero(word) / 8);
                    break;
                }
                while (i < rowBytes_ && indexes[i] == byte) ++i;
                break;
            }
            const std::size_t count = i + 1 - start;
            PutRun(byte, count);
            // Each byte adds itself to the sum and (distance - place) times to the weighted sum.
            rowSum += byte * count;
            rowWeightedSum += byte * (count * (distance - start) - count * (count - 1) / 2);
            if (i == rowBytes_) break;
            byte = indexes[i];
            start = i + 1;
        }
        rowSum_ = static_cast<std::uint32_t>(rowSum % kChecksumModulus);
        rowWeightedSum_ = static_cast<std::uint32_t>(rowWeightedSum % kChecksumModulus);
        if (indexes != previous_.data()) std::memcpy(previous_.data(), indexes, rowBytes_);
        havePrevious_ = true;
    }
    AddRowToChecksum();
}

void PalettePngWriter::AddRowToChecksum() {
    const std::size_t distance = RowCopyDistance(rowBytes_);
    // The row's bytes added to the zlib checksum at once: its sum to the sum, and the sum before
    // the row, once per byte, plus the weighted sum to the weighted sum.
    weightedSum_ = static_cast<std::uint32_t>(
        (weightedSum_ + (distance % kChecksumModulus) * sum_ + rowWeightedSum_) % kChecksumModulus);
    sum_ = static_cast<std::uint32_t>((sum_ + rowSum_) % kChecksumModulus);
    if (streamEnd_ >= kPieceBytes) Deliver();
}

void PalettePngWriter::StartDataChunk() {
    chunkStart_ = out_.size();
    out_.insert(out_.end(), {0, 0, 0, 0, 'I', 'D', 'A', 'T'});
}

void PalettePngWriter::EndDataChunk() {
    const std::size_t typeAt = chunkStart_ + 4;
    PatchBigEndian(out_.data() + chunkStart_, static_cast<std::uint32_t>(out_.size() - typeAt - 4));
    AppendBigEndian(out_, ChunkCrc(out_.data() + typeAt, out_.size() - typeAt));
}

// Hands the whole bytes so far to the sink; the compressed stream goes on in a new chunk.
void PalettePngWriter::Deliver() {
    SettleStream();
    EndDataChunk();
    sink_(out_.data(), out_.size());
    out_.clear();
    StartDataChunk();
    streamEnd_ = out_.size();
}

void PalettePngWriter::Finish() {
    if (repeatedBytes_ > 0) PutRepeatedRows();
    constexpr unsigned kEndOfBlock = 256;
    const Code end = SymbolCode(kEndOfBlock);
    Room(kCodeBytes);
    Put(end.Bits, end.Count);
    SettleStream();
    // The last bits, padded to a whole byte.
    for (; bitCount_ > 0; bitCount_ -= 8, bits_ >>= 8) {
        out_.push_back(static_cast<std::uint8_t>(bits_));
    }
    bitCount_ = 0;
    AppendBigEndian(out_, weightedSum_ << 16 | sum_);
    EndDataChunk();
    AppendChunk(out_, "IEND", {});
    sink_(out_.data(), out_.size());
    out_.clear();
}

std::string PalettePngBytes(int width, int height, std::span<const TColor> palette,
                            const std::uint8_t* indexes) {
    int bits = 1;
    while ((std::size_t{1} << bits) < palette.size()) bits *= 2;
    std::string file;
    PalettePngWriter writer(width, height, bits, palette,
                            [&](const std::uint8_t* bytes, std::size_t count) {
                                file.append(reinterpret_cast<const char*>(bytes), count);
                            });
    std::vector<std::uint8_t> row(writer.RowBytes());
    for (int y = 0; y < height; ++y, indexes += width) {
        // A row like the row above (a thumbnail grown by a whole factor repeats each row) is
        // neither packed nor compared again.
        if (y > 0 && std::equal(indexes, indexes + width, indexes - width)) {
            writer.AddRepeatedRow();
            continue;
        }
        switch (bits) {
            case 1:
                PackByteIndexes<1>(indexes, width, row.data());
                break;
            case 2:
                PackByteIndexes<2>(indexes, width, row.data());
                break;
            case 4:
                PackByteIndexes<4>(indexes, width, row.data());
                break;
            default:
                std::copy_n(indexes, width, row.data());
                break;
        }
        writer.AddRow(row.data());
    }
    writer.Finish();
    return file;
}
