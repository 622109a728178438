#pragma once

#include <string>

// The mask file kinds the batch tool reads, told apart by their first bytes, never by name.
enum class MaskFileKind { Bmp, Png, Tiff, Other };

// For --help and messages.
inline constexpr const char* kReadMaskFileKinds = "BMP, PNG, TIFF";

// The kind of the file at the path by its signature; Other also when it cannot be read.
MaskFileKind MaskFileKindOf(const std::string& path);
MaskFileKind MaskFileKindOfBytes(const unsigned char* head, std::size_t size);

// The file's first bytes as a message names them: a known format's name, or the bytes in hex.
std::string FileSignatureText(const std::string& path);
