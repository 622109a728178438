#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The kinds of image file a mask may come in, told by their first bytes, not their names.
enum class ImageKind { Bmp, Png, Tiff, Jpeg, Npy, Unknown };

// Enough of a file's beginning to tell its kind and to describe an unknown one: the PNG
// signature, the longest of the three, has 8 bytes.
constexpr std::size_t kSignatureLength = 8;

ImageKind SniffImageKind(const std::uint8_t* bytes, std::size_t size);

// A short printable name for the signature of a file of another kind, for messages: a known
// format's name ("JPEG", "GIF", ...) or the first bytes in hexadecimal ("bytes 3C 3F 78 6D").
std::string DescribeSignature(const std::uint8_t* bytes, std::size_t size);

// The kinds the batch tool reads, for --help and messages.
inline constexpr const char* kReadImageKinds = "BMP, PNG, TIFF, JPEG or NPY";

// The kind of the file at the path by its first bytes; Unknown also when it cannot be read.
// Opened without blocking, so a named pipe cannot hang the look.
ImageKind SniffImageFile(const std::string& path);

// DescribeSignature of the file's first bytes; "nothing readable" when there are none.
std::string DescribeFileSignature(const std::string& path);

// "BMP", "PNG", "TIFF", "JPEG", "NPY".
const char* ImageKindName(ImageKind kind);
