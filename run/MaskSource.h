#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ByteSource.h"
#include "MaskResult.h"

// Where one input's bytes are: a file, or a member of a ZIP archive.
struct MaskInput {
    std::string Name;          // the path, or ARCHIVE.zip/member/path for a member
    std::string Archive;       // the archive's path for a member; empty for a file
    std::uint64_t Member = 0;  // the member's index in the archive
    // For a member of an archive inside the archive (ARCHIVE.zip/inner.zip/member), Member is
    // the inner archive's index and these the indexes within it, and within any archive
    // inside that, outermost first.
    std::vector<std::uint64_t> Within = {};
    // The page of a multi-page TIFF, from 1; 0 for a file of one page (or any other kind).
    std::size_t Page = 0;
    // A member the archive's listing already refused, or a page the file does not hold, never read:
    // its status and reason.
    MaskStatus Refused = MaskStatus::Measured;
    std::string RefusedReason = {};
};

// A mask's bytes, or why there are none. A file is opened once: a small regular file (every
// mask of a few thousand pixels a side) is read whole with one read and closed, a larger one
// is read where a decoder asks; a pipe or device is read to its end. Nothing else is asked of
// the system (no stat before the open, no second open to tell the kind).
struct MaskBytes {
    std::unique_ptr<ByteSource> Source;  // null on failure
    MaskStatus Status = MaskStatus::Measured;
    std::string Reason;  // on failure: the system's reason or the archive's
};
MaskBytes ReadMaskBytes(const MaskInput& input);

// The most bytes read from a pipe or device, which has no size to check beforehand: as much
// as the largest ZIP member.
constexpr std::uint64_t kMaxStreamBytes = std::uint64_t{128} << 20;
