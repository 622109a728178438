#pragma once

#include <string>

#include "AtomicFile.h"
#include "IndexedPicture.h"
#include "RgbPicture.h"

class TCanvas;

// Write the picture as an 8-bit RGB PNG file, replacing the file at the path only once the whole
// picture is on the disk (see AtomicFile): a failed write never replaces a good picture. Raises
// Exception with `Cannot write "PATH": REASON` on any failure.
// `sync`: see FileSync; FileSync::Later for the many pictures of a batch.
void WritePng(const TCanvas& canvas, const std::string& path,
              FileSync sync = FileSync::BeforeRename);
void WritePng(const RgbPicture& picture, const std::string& path,
              FileSync sync = FileSync::BeforeRename);
// The PNG file of the picture as bytes, the same as WritePng writes, for carrying a small
// picture inside another file. Raises Exception when the picture cannot be encoded.
std::string PngFileBytes(const RgbPicture& picture);
// The same for a picture that packs its own rows: the same file, byte for byte, as for a canvas
// of its colours.
void WritePng(const IndexedPicture& picture, const std::string& path,
              FileSync sync = FileSync::BeforeRename);
