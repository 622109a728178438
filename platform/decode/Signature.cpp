/*
 * Tells what kind of image some bytes hold by comparing their beginning with fixed prefixes. The
 * byte-based functions do the matching; the path-based ones first read up to kSignatureLength
 * bytes of the file and hand them on with the count obtained. Nothing is kept between calls, so a
 * file is opened anew for each question asked about it.
 */
#include "Signature.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

bool StartsWith(const std::uint8_t* bytes, std::size_t size, const char* prefix,
                std::size_t length) {
    // The size is tested first, so memcmp never runs past a short input; that input simply doesn't
    // match.
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

struct KnownSignature {
    const char* Prefix;
    // Stored rather than measured, because a prefix may contain zero bytes: strlen would give 0
    // for the ICO entry, and a length of 0 matches everything.
    std::size_t Length;
    const char* Name;
};

// Formats a mask set is likely to hold by mistake, so that a message can name them.
constexpr KnownSignature kOtherFormats[] = {
    {"GIF8", 4, "GIF"},
    {"RIFF", 4, "RIFF (WebP?)"},
    {"%PDF", 4, "PDF"},
    {"PK\x03\x04", 4, "ZIP"},
    {"\x1F\x8B", 2, "gzip"},
    {"\x00\x00\x00\x0CjP  ", 8, "JPEG 2000"},
    {"\x00\x00\x01\x00", 4, "ICO"},
    {"P1", 2, "PBM"},
    {"P4", 2, "PBM"},
    {"P2", 2, "PGM"},
    {"P5", 2, "PGM"},
    {"P3", 2, "PPM"},
    {"P6", 2, "PPM"},
};

}  // namespace

ImageKind SniffImageKind(const std::uint8_t* bytes, std::size_t size) {
    if (StartsWith(bytes, size, "BM", 2)) return ImageKind::Bmp;
    if (StartsWith(bytes, size, "\x89PNG\r\n\x1A\n", 8)) return ImageKind::Png;
    // Either byte order counts; the length of 4 takes in the zero byte.
    if (StartsWith(bytes, size, "II*\0", 4) || StartsWith(bytes, size, "MM\0*", 4))
        return ImageKind::Tiff;
    if (StartsWith(bytes, size, "\xFF\xD8\xFF", 3)) return ImageKind::Jpeg;
    if (StartsWith(bytes, size, "\x93NUMPY", 6)) return ImageKind::Npy;
    return ImageKind::Unknown;
}

std::string DescribeSignature(const std::uint8_t* bytes, std::size_t size) {
    for (const KnownSignature& known : kOtherFormats) {
        if (StartsWith(bytes, size, known.Prefix, known.Length)) return known.Name;
    }
    if (size == 0) return "no bytes";
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "bytes";
    for (std::size_t i = 0; i < size && i < kSignatureLength; ++i) {
        text += ' ';
        // High half first: 0x3C gives '3', then 'C'.
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

namespace {

std::size_t ReadSignature(const std::string& path, std::uint8_t* head) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return 0;
    const ssize_t got = ::read(descriptor, head, kSignatureLength);
    ::close(descriptor);
    // A failed read gives -1, which the cast alone would turn into a huge size.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

}  // namespace

ImageKind SniffImageFile(const std::string& path) {
    std::uint8_t head[kSignatureLength];
    // The array is not initialised; only the bytes counted by the returned size may be looked at.
    return SniffImageKind(head, ReadSignature(path, head));
}

std::string DescribeFileSignature(const std::string& path) {
    std::uint8_t head[kSignatureLength];
    const std::size_t size = ReadSignature(path, head);
    return size == 0 ? "nothing readable" : DescribeSignature(head, size);
}

const char* ImageKindName(ImageKind kind) {
    switch (kind) {
        case ImageKind::Bmp:
            return "BMP";
        case ImageKind::Png:
            return "PNG";
        case ImageKind::Tiff:
            return "TIFF";
        case ImageKind::Jpeg:
            return "JPEG";
        case ImageKind::Npy:
            return "NPY";
        case ImageKind::Unknown:
            break;
    }
    return "unknown";
}
