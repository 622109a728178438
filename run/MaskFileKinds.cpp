/*
 * Tells a file's kind by comparing its first bytes with known signatures. Each call that takes a
 * path opens the file afresh and hands on the count of bytes read with the buffer, which is never
 * cleared, so bytes past the count mean nothing. A file that cannot be opened or read raises no
 * error and counts as zero bytes.
 */
#include "MaskFileKinds.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Eight bytes tell every kind below apart: the PNG signature is the longest.
constexpr std::size_t kSignatureLength = 8;

struct Signature {
    std::string_view Bytes;
    const char* Name;
};

// Formats a user may have by mistake, named in the message instead of as raw bytes.
constexpr Signature kOtherFormats[] = {
    {"\xFF\xD8\xFF", "JPEG"},
    {"GIF8", "GIF"},
    {"RIFF", "RIFF (WebP?)"},
    {"%PDF", "PDF"},
    {"PK\x03\x04", "ZIP"},
    {"\x00\x00\x00\x0C"
     "jP",
     "JPEG 2000"},
};

std::size_t ReadHead(const std::string& path, unsigned char* head) {
    // O_NONBLOCK: a named pipe must not hang the look.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return 0;
    const ssize_t got = ::read(descriptor, head, kSignatureLength);
    ::close(descriptor);
    // A failed read gives -1, which the cast alone would turn into a huge size.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool StartsWith(const unsigned char* head, std::size_t size, std::string_view bytes) {
    // The length is tested first, so memcmp stays within the bytes read: a two-byte head can match
    // "BM" but not the PNG signature.
    return size >= bytes.size() && std::memcmp(head, bytes.data(), bytes.size()) == 0;
}

}  // namespace

MaskFileKind MaskFileKindOfBytes(const unsigned char* head, std::size_t size) {
    if (StartsWith(head, size, "BM")) return MaskFileKind::Bmp;
    if (StartsWith(head, size, "\x89PNG\r\n\x1A\n")) return MaskFileKind::Png;
    // The explicit length keeps the zero byte; without it "MM\0*" would end after "MM".
    if (StartsWith(head, size, std::string_view("II*\0", 4)) ||
        StartsWith(head, size, std::string_view("MM\0*", 4))) {
        return MaskFileKind::Tiff;
    }
    return MaskFileKind::Other;
}

MaskFileKind MaskFileKindOf(const std::string& path) {
    unsigned char head[kSignatureLength];
    return MaskFileKindOfBytes(head, ReadHead(path, head));
}

std::string FileSignatureText(const std::string& path) {
    unsigned char head[kSignatureLength];
    const std::size_t size = ReadHead(path, head);
    for (const Signature& other : kOtherFormats) {
        if (StartsWith(head, size, other.Bytes)) return other.Name;
    }
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        // Holds a space, two hex digits and the closing zero.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%s%02X", i ? " " : "", head[i]);
        hex += byte;
    }
    return hex.empty() ? "nothing readable" : "the bytes " + hex;
}
