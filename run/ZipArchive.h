#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Limits.h"  // kMaxZipMemberBytes
#include "MaskResult.h"

// Mask sets are downloaded as ZIP archives; the batch tool reads their members in memory,
// never unpacking anything to disk.

// A name that ends in ".zip", in any case: such a file stands for its members.
bool IsZipName(const std::string& path);

struct ZipMember {
    std::string Name;  // the member's path inside the archive, as stored
    std::uint64_t Index = 0;
};

// The archive's files (not its folder entries) in name order; Error says why there are none
// when the archive cannot be opened or is damaged.
struct ZipListing {
    std::vector<ZipMember> Members;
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
// than it claims (a zip bomb, a forged entry), is refused before or while inflating it. Each
// thread keeps the archive it read last open, so members of one archive cost one opening.
ZipMemberBytes ReadZipMember(const std::string& archive, std::uint64_t index);
