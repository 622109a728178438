// Feeds arbitrary bytes to the ZIP archive reader through a file, as the batch tool meets an
// archive: its listing, then every member read whole (at most kMaxZipMemberBytes, refused past
// its claim). A refusal is fine, a crash, leak or hang is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "MemoryFile.h"
#include "ZipArchive.h"

namespace {

// The input, as a file.
const MemoryFile& Input() {
    static const MemoryFile file("korvane-zip-fuzz");
    return file;
}

// Enough members for the name sort and the cached archive; a forged count may claim millions.
constexpr std::size_t kMostMembersRead = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input().Write(data, size);
    const ZipListing listing = ListZipArchive(Input().Path());
    FuzzCheck(listing.Members.empty() || listing.Error.empty(), "members of an unopened archive");
    for (std::size_t i = 0; i < listing.Members.size() && i < kMostMembersRead; ++i) {
        const MaskInput& member = listing.Members[i];
        const bool topLevel =
            member.Within.empty() && listing.Members[i > 0 ? i - 1 : 0].Within.empty();
        FuzzCheck(i == 0 || !topLevel || listing.Members[i - 1].Name <= member.Name,
                  "members in name order");
        if (member.Refused != MaskStatus::Measured) continue;
        const ZipMemberBytes bytes = ReadZipMember(member);
        FuzzCheck(bytes.Bytes.size() <= kMaxZipMemberBytes, "a member within the limit");
        FuzzCheck(bytes.Status == MaskStatus::Measured || bytes.Bytes.empty(),
                  "a refused member's bytes");
    }
    // The thread keeps the archive it read last open, keyed by its path: the next input is
    // written under the same path, so the archive is let go here by asking for another.
    (void)ReadZipMember(MaskInput{});
    return 0;
}
