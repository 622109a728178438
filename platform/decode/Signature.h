#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The kinds of image file a mask may come in, told by their first bytes, not their names.
enum class ImageKind { Bmp, Png, Tiff, Unknown };

// Enough of a file's beginning to tell its kind and to describe an unknown one: the PNG
// signature, the longest of the three, has 8 bytes.
constexpr std::size_t kSignatureLength = 8;

ImageKind SniffImageKind(const std::uint8_t* bytes, std::size_t size);

// A short printable name for the signature of a file of another kind, for messages: a known
// format's name ("JPEG", "GIF", ...) or the first bytes in hexadecimal ("bytes 3C 3F 78 6D").
std::string DescribeSignature(const std::uint8_t* bytes, std::size_t size);
