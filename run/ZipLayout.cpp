/*
 * Finds the entries of a ZIP archive whose data overlap, from its directory alone, without
 * inflating anything. The end record near the end of the archive leads to the central directory,
 * whose records become byte spans; a sweep over the spans sorted by start then pairs those that
 * overlap. Counts, sizes and offsets come from the archive itself, so they are checked against the
 * bytes present before use. Helpers throw on a malformed record, and OverlappingEntries turns that
 * into an empty result.
 */
#include "ZipLayout.h"

#include <algorithm>
#include <limits>

#include "Exceptions.h"

namespace {

// The fixed parts of the records read, and the central directory's fields used.
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kMaxCommentBytes = 65535;
constexpr std::size_t kZip64LocatorBytes = 20;
constexpr std::size_t kZip64EndRecordBytes = 56;
constexpr std::size_t kCentralHeaderBytes = 46;
constexpr std::uint64_t kLocalHeaderBytes = 30;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

std::uint64_t Little(const std::uint8_t* bytes, int count) {
    // Starts at the last byte, the most significant one: 50 4b 05 06 gives 0x06054b50. At most 8
    // bytes fit the result.
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

std::vector<std::uint8_t> Read(const ByteSource& source, std::uint64_t offset,
                               std::uint64_t count) {
    // Subtracting instead of adding offset and count keeps a huge value from wrapping round. With
    // 100 bytes, offset 90 and count 20, 20 > 10 throws, before any memory is allocated for the
    // count.
    if (offset > source.Size() || count > source.Size() - offset) throw EReadError();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    source.ReadAt(offset, bytes.data(), bytes.size());
    return bytes;
}

struct Directory {
    std::uint64_t Entries = 0;
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

Directory FindDirectory(const ByteSource& source) {
    const std::uint64_t size = source.Size();
    if (size < kEndRecordBytes) throw EReadError();
    // The end record may be followed by a comment of up to 65535 bytes, so it starts within the
    // last 65557 bytes; a smaller archive is read whole.
    const std::uint64_t tailStart =
        size - std::min<std::uint64_t>(size, kEndRecordBytes + kMaxCommentBytes);
    const std::vector<std::uint8_t> tail = Read(source, tailStart, size - tailStart);
    // The last end record, as libzip takes it.
    for (std::size_t at = tail.size() - kEndRecordBytes + 1; at-- > 0;) {
        if (Little(&tail[at], 4) != kEndSignature) continue;
        Directory directory{Little(&tail[at + 10], 2), Little(&tail[at + 16], 4),
                            Little(&tail[at + 12], 4)};
        // All ones in a field means its value may stand in the ZIP64 end record. Without a locator
        // the short values are kept, since an archive may really have 65535 entries.
        const bool zip64 = directory.Entries == 0xFFFF || directory.Offset == 0xFFFFFFFF ||
                           directory.Size == 0xFFFFFFFF;
        const std::uint64_t record = tailStart + at;
        if (zip64 && record >= kZip64LocatorBytes) {
            const auto locator = Read(source, record - kZip64LocatorBytes, kZip64LocatorBytes);
            if (Little(locator.data(), 4) == kZip64LocatorSignature) {
                const auto end = Read(source, Little(&locator[8], 8), kZip64EndRecordBytes);
                if (Little(end.data(), 4) != kZip64EndSignature) throw EReadError();
                directory = {Little(&end[32], 8), Little(&end[48], 8), Little(&end[40], 8)};
            }
        }
        return directory;
    }
    throw EReadError();
}

// Half-open: End is the first byte past the entry's data, so spans that merely touch do not
// overlap. Entry keeps the directory index, which sorting would lose.
struct Span {
    std::uint64_t Start = 0;
    std::uint64_t End = 0;
    std::int64_t Entry = 0;
};

std::vector<Span> EntrySpans(const ByteSource& source) {
    const Directory directory = FindDirectory(source);
    const std::vector<std::uint8_t> records = Read(source, directory.Offset, directory.Size);
    // Each record takes at least 46 bytes, so 100 bytes hold at most two entries and a claim of
    // three is refused before the loop.
    if (directory.Entries > records.size() / kCentralHeaderBytes) throw EReadError();
    std::vector<Span> spans;
    std::size_t at = 0;
    for (std::uint64_t entry = 0; entry < directory.Entries; ++entry) {
        if (records.size() - at < kCentralHeaderBytes ||
            Little(&records[at], 4) != kCentralSignature)
            throw EReadError();
        const std::uint8_t* header = &records[at];
        std::uint64_t compressed = Little(header + 20, 4);
        const std::uint64_t inflated = Little(header + 24, 4);
        std::uint64_t offset = Little(header + 42, 4);
        const std::size_t nameBytes = Little(header + 28, 2);
        const std::size_t extraBytes = Little(header + 30, 2);
        const std::size_t commentBytes = Little(header + 32, 2);
        const std::size_t recordBytes = kCentralHeaderBytes + nameBytes + extraBytes + commentBytes;
        if (records.size() - at < recordBytes) throw EReadError();
        // ZIP64: the 64-bit sizes and offset stand in the extra field, in this order, for each
        // field whose 32 bits are all ones.
        const std::uint8_t* extra = header + kCentralHeaderBytes + nameBytes;
        for (std::size_t field = 0; field + 4 <= extraBytes;) {
            const std::uint64_t id = Little(extra + field, 2);
            const std::size_t length = Little(extra + field + 2, 2);
            if (field + 4 + length > extraBytes) break;
            if (id == kZip64ExtraId) {
                const std::uint8_t* value = extra + field + 4;
                std::size_t left = length;
                auto take = [&](std::uint64_t& target) {
                    if (target != 0xFFFFFFFF || left < 8) return;
                    target = Little(value, 8);
                    value += 8;
                    left -= 8;
                };
                // The inflated size is not needed, but when its 32 bits are all ones its 8 bytes
                // come first and must be stepped over to reach the other values.
                std::uint64_t unused = inflated;
                take(unused);
                take(compressed);
                take(offset);
            }
            field += 4 + length;
        }
        const std::uint64_t end = offset + kLocalHeaderBytes + compressed;
        if (end < offset) throw EReadError();
        spans.push_back({offset, end, static_cast<std::int64_t>(entry)});
        at += recordBytes;
    }
    return spans;
}

}  // namespace

std::vector<std::int64_t> OverlappingEntries(const ByteSource& archive) {
    std::vector<Span> spans;
    try {
        spans = EntrySpans(archive);
    } catch (const std::exception&) {
        // An archive without entries gives the same empty result, so a caller can't tell the two
        // apart here.
        return {};
    }
    std::vector<std::int64_t> overlapping(spans.size(), -1);
    // In the directory's order where they start together, so that each names the same other.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.Start < b.Start; });
    // The span reaching furthest so far: any span starting before its end overlaps it.
    const Span* furthest = nullptr;
    for (const Span& span : spans) {
        if (furthest && span.Start < furthest->End) {
            overlapping[static_cast<std::size_t>(span.Entry)] = furthest->Entry;
            auto& other = overlapping[static_cast<std::size_t>(furthest->Entry)];
            // Keeps the first partner found. Three entries sharing one span give {1, 0, 0}: entry
            // 2 does not replace entry 1 as the partner of entry 0.
            if (other < 0) other = span.Entry;
        }
        if (!furthest || span.End > furthest->End) furthest = &span;
    }
    return overlapping;
}
