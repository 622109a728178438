// Feeds arbitrary bytes to the ZIP archive reader through a file, as the batch tool meets an
// archive: its listing, then every member read whole (at most kMaxZipMemberBytes, refused past
// its claim). A refusal is fine, a crash, leak or hang is not.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "ZipArchive.h"

namespace {

// One file per process, in memory, rewritten for every input and opened by its name under
// /proc, as the batch opens any file.
int InputFile() {
    static const int descriptor = ::memfd_create("korvane-zip-fuzz", MFD_CLOEXEC);
    if (descriptor < 0) std::abort();
    return descriptor;
}

const std::string& InputPath() {
    static const std::string path = "/proc/self/fd/" + std::to_string(InputFile());
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
    const int descriptor = InputFile();
    if (::ftruncate(descriptor, static_cast<off_t>(size)) != 0) std::abort();
    for (std::size_t written = 0; written < size;) {
        const ssize_t n =
            ::pwrite(descriptor, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
}

// Enough members for the name sort and the cached archive; a forged count may claim millions.
constexpr std::size_t kMostMembersRead = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WriteInput(data, size);
    const ZipListing listing = ListZipArchive(InputPath());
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
