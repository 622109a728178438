#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Limits.h"  // kMaxZipMemberBytes, MaxZipInflatedBytes
#include "MaskResult.h"
#include "MaskSource.h"

// Mask sets are downloaded as ZIP archives; the batch tool reads their members in memory,
// never unpacking anything to disk.

// A name that ends in ".zip", in any case: such a file stands for its members.
bool IsZipName(const std::string& path);

// The archive's files (not its folder entries) in name order, each named ARCHIVE.zip/member;
// Error says why there are none when the archive cannot be opened or is damaged. A member the
// archive's own directory already rules out is listed refused, with its status and reason, and
// is never inflated: one whose data overlap another member's (a ZIP bomb: many entries naming
// one stream), one that claims more than the tool reads, and the members past the most the
// archive may inflate to, counted in name order (MaxZipInflatedBytes of its size). A member
// named *.zip is entered in its place and stands for its members, named
// ARCHIVE.zip/inner.zip/member, to kMaxZipNesting archives deep, under the same limits: what
// archives inside inflate to counts against the archive file's bound.
struct ZipListing {
    std::vector<MaskInput> Members;
    std::string Error;
};
ZipListing ListZipArchive(const std::string& path);

// One member's bytes, read whole; on failure Bytes is empty and Status and Reason say why.
struct ZipMemberBytes {
    std::vector<std::uint8_t> Bytes;
    MaskStatus Status = MaskStatus::Measured;
    std::string Reason;
};
// Reads at most kMaxZipMemberBytes: a member that claims more, or holds more or fewer bytes
// than it claims (a forged entry), is refused before or while inflating it. Its first bytes are
// inflated first: of a member that is no image of a kind the tool reads, only they are read,
// enough to tell what it is. Each thread keeps the archive it read last open, so members of one
// archive cost one opening.
ZipMemberBytes ReadZipMember(const MaskInput& member);
