/*
 * Lists the members of a ZIP archive, and of archives inside it, as mask inputs, and later
 * inflates one of them on request. Listing records each member as a chain of entry indexes, the
 * first in the archive file and the rest in the archives within; ReadZipMember walks the same
 * chain to reach the bytes. Sizes are checked against the limits from the entries' claims before
 * anything is inflated, and InflateMember then holds a member to its claim. Open archives are kept
 * per thread, so members read in listing order seldom reopen one.
 */
#include "ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <memory>

#include "ByteSource.h"
#include "Signature.h"
#include "ZipLayout.h"

namespace {

struct ArchiveCloser {
    // Closes the archive without writing anything back, which is all a read-only one needs.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    // A member's handle has to be closed before its archive is, so it should not outlive the
    // function that opened it.
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using MemberFile = std::unique_ptr<zip_file_t, FileCloser>;

std::string OpenErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before the object is cleaned up.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

Archive OpenArchive(const std::string& path, std::string& error) {
    int code = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
    if (!archive) error = "ZIP: " + OpenErrorText(code);
    return archive;
}

// An archive that is a member of another, opened on its inflated bytes, which it reads in place.
struct InnerArchive {
    // The archive reads this buffer without copying it, so it must not be changed or resized while
    // Zip is open.
    std::vector<std::uint8_t> Bytes;
    Archive Zip;  // destroyed before the bytes it reads
};

std::unique_ptr<InnerArchive> OpenInner(std::vector<std::uint8_t> bytes, std::string& error) {
    auto inner = std::make_unique<InnerArchive>();
    inner->Bytes = std::move(bytes);
    zip_error_t failure;
    zip_error_init(&failure);
    zip_source_t* source =
        zip_source_buffer_create(inner->Bytes.data(), inner->Bytes.size(), 0, &failure);
    // The archive owns the source once opened.
    if (source) inner->Zip.reset(zip_open_from_source(source, ZIP_RDONLY, &failure));
    if (!inner->Zip) {
        // A failed open leaves the source with the caller. It is null here when creating it was
        // what failed, which zip_source_free accepts.
        zip_source_free(source);
        error = "ZIP: " + std::string(zip_error_strerror(&failure));
    }
    zip_error_fini(&failure);
    return inner->Zip ? std::move(inner) : nullptr;
}

// The archive this thread read last, kept open for its next member.
zip_t* CachedArchive(const std::string& path, std::string& error) {
    // One handle per thread, since a libzip archive must not be used by several threads at once.
    thread_local std::string cachedPath;
    thread_local Archive cached;
    if (!cached || cachedPath != path) {
        cached.reset();
        cached = OpenArchive(path, error);
        // After a failed open the path is left empty and the next call tries again.
        cachedPath = cached ? path : std::string();
    }
    return cached.get();
}

ZipMemberBytes Refused(MaskStatus status, std::string reason) {
    ZipMemberBytes member;
    member.Status = status;
    member.Reason = std::move(reason);
    return member;
}

std::string TooLargeText(std::uint64_t size) {
    return "ZIP member of " + std::to_string(size) + " bytes is larger than the tool reads (" +
           std::to_string(kMaxZipMemberBytes >> 20) + " MiB)";
}

// Fills `bytes` from `filled` on, as far as the member goes.
bool Inflate(zip_file_t* file, std::vector<std::uint8_t>& bytes, std::size_t& filled) {
    // zip_fread may return less than asked for, so the loop goes on until the buffer is full or
    // the member ends (0). `filled` carries over between calls, so a second call continues where
    // the first stopped.
    while (filled < bytes.size()) {
        const zip_int64_t got = zip_fread(file, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) return false;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

// The member's bytes; with `images`, only the first ones (kSignatureLength) of a member that is
// no image of a kind the tool reads.
ZipMemberBytes InflateMember(zip_t* archive, std::uint64_t index, bool images) {
    zip_stat_t status;
    zip_stat_init(&status);
    // Without a claimed size the limit below cannot be applied, so such a member counts as
    // unreadable.
    if (zip_stat_index(archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_SIZE)) {
        return Refused(MaskStatus::Unreadable, "ZIP: " + std::string(zip_strerror(archive)));
    }
    if (status.size > kMaxZipMemberBytes) {
        return Refused(MaskStatus::TooLarge, TooLargeText(status.size));
    }
    const MemberFile file(zip_fopen_index(archive, index, 0));
    if (!file) return Refused(MaskStatus::Unreadable, "ZIP: " + std::string(zip_strerror(archive)));
    ZipMemberBytes member;
    // One byte more than claimed: a member that inflates past its claim is caught here.
    member.Bytes.resize(static_cast<std::size_t>(status.size) + 1);
    std::size_t filled = 0;
    // The start is inflated by itself first, so a large member that is no image costs only these
    // few bytes. A member shorter than the signature fits here whole.
    std::vector<std::uint8_t> start(std::min(member.Bytes.size(), kSignatureLength));
    bool inflated = Inflate(file.get(), start, filled);
    if (inflated && images && filled > 0 &&
        SniffImageKind(start.data(), filled) == ImageKind::Unknown) {
        // No image: its first bytes stand for it, they are all a reader looks at to say so.
        start.resize(filled);
        member.Bytes = std::move(start);
        return member;
    }
    std::copy(start.begin(), start.begin() + static_cast<std::ptrdiff_t>(filled),
              member.Bytes.begin());
    // A start that was not filled means the member has already ended; only a full one is read
    // further, into the rest of the buffer.
    if (inflated && filled == start.size()) inflated = Inflate(file.get(), member.Bytes, filled);
    if (!inflated) {
        return Refused(MaskStatus::Unreadable,
                       "ZIP: " + std::string(zip_file_strerror(file.get())));
    }
    // For a claim of 100 bytes the buffer has 101: filled at 101 means more than claimed, at 99
    // fewer.
    if (filled != status.size) {
        return Refused(MaskStatus::Unreadable,
                       "ZIP: the member holds " +
                           std::string(filled > status.size ? "more" : "fewer") +
                           " bytes than its entry claims");
    }
    // Drops the extra byte kept for the check.
    member.Bytes.resize(filled);
    return member;
}

struct Entry {
    std::string Name;
    std::uint64_t Index = 0;
};

// The archive's file entries in name order; folder entries hold nothing, their files are
// entries of their own.
std::vector<Entry> FileEntries(zip_t* archive) {
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // The raw name is the bytes as stored, with no conversion of their encoding.
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name) continue;
        const std::string member = name;
        if (member.empty() || member.back() == '/') continue;
        // The index goes along because sorting loses the archive's own order, and members are
        // opened by index.
        entries.push_back({member, static_cast<std::uint64_t>(i)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.Name < b.Name; });
    return entries;
}

// Lists an archive's members, refusing those its directory rules out.
class Lister {
  public:
    // The limit on inflated bytes follows from the size of the outermost archive file. One Lister
    // serves all the nested archives, so they share that one allowance.
    Lister(std::string path, std::uint64_t archiveBytes)
        : path_(std::move(path)), mostInflated_(MaxZipInflatedBytes(archiveBytes)) {}

    // The members of `archive` (whose bytes are `bytes`), named after `prefix`; `within` leads
    // to it from the archive file, `depth` archives deep.
    void List(zip_t* archive, const ByteSource& bytes, const std::string& prefix,
              const std::vector<std::uint64_t>& within, int depth,
              std::vector<MaskInput>& members) {
        const std::vector<std::int64_t> overlapping = OverlappingEntries(bytes);
        const auto count = static_cast<std::size_t>(zip_get_num_entries(archive, 0));
        // The overlap list is indexed by entry number, so it is used only when it has exactly one
        // element per entry libzip counts.
        const bool laidOut = overlapping.size() == count;
        for (const Entry& entry : FileEntries(archive)) {
            std::vector<std::uint64_t> path = within;
            path.push_back(entry.Index);
            // For entry 2 of an archive that is itself entry 5 of the file, the path is 5, 2: the
            // input's member is 5 and Within holds 2.
            MaskInput input{prefix + entry.Name, path_, path.front()};
            input.Within.assign(path.begin() + 1, path.end());
            const std::int64_t other = laidOut ? overlapping[entry.Index] : -1;
            zip_stat_t status;
            zip_stat_init(&status);
            // Stays false for an entry with no readable size. It is listed without a refusal, and
            // reading it fails the same check in InflateMember, which gives the reason.
            bool readable = false;
            if (other >= 0) {
                const char* name =
                    zip_get_name(archive, static_cast<zip_uint64_t>(other), ZIP_FL_ENC_RAW);
                Refuse(input, MaskStatus::Unreadable,
                       "ZIP: the member's data overlap those of " +
                           std::string(name ? name : "another member") +
                           " (a ZIP bomb: no archiver writes such entries)");
            } else if (zip_stat_index(archive, entry.Index, 0, &status) == 0 &&
                       (status.valid & ZIP_STAT_SIZE)) {
                if (status.size > kMaxZipMemberBytes) {
                    Refuse(input, MaskStatus::TooLarge, TooLargeText(status.size));
                } else if (status.size > mostInflated_ - inflated_) {
                    Refuse(input, MaskStatus::TooLarge,
                           "ZIP: with this member the archive's members inflate to more than the "
                           "tool reads from an archive of its size (" +
                               ZipInflationLimitText() + ")");
                } else {
                    // A nested archive counts with its own size here and again through its
                    // members, as both are inflated.
                    inflated_ += status.size;
                    readable = true;
                }
            }
            if (readable && IsZipName(entry.Name)) {
                // The archive gets no row of its own once entered: its members take its place in
                // the list.
                Enter(archive, std::move(input), path, depth + 1, members);
            } else {
                members.push_back(std::move(input));
            }
        }
    }

  private:
    // An archive inside the archive stands for its members, as an archive file does; where it
    // cannot be entered it has a row of its own saying why.
    void Enter(zip_t* archive, MaskInput input, const std::vector<std::uint64_t>& path, int depth,
               std::vector<MaskInput>& members) {
        // Members of the archive file are at depth 0, so an archive directly inside it is entered
        // at depth 1. The test comes before inflating, so one nested too deep costs nothing.
        if (depth > kMaxZipNesting) {
            Refuse(input, MaskStatus::Unreadable,
                   "ZIP: an archive " + std::to_string(depth) +
                       " archives deep is not entered (archives inside archives are entered " +
                       std::to_string(kMaxZipNesting) + " deep)");
            members.push_back(std::move(input));
            return;
        }
        // The last argument is false because an archive is no image: with true, only its first
        // bytes would come back.
        ZipMemberBytes bytes = InflateMember(archive, path.back(), false);
        std::string error = bytes.Reason;
        std::unique_ptr<InnerArchive> inner;
        if (bytes.Status == MaskStatus::Measured) inner = OpenInner(std::move(bytes.Bytes), error);
        if (!inner) {
            // A member that inflated well but does not open as a ZIP is unreadable; otherwise the
            // status from inflating is kept, such as too large.
            Refuse(input,
                   bytes.Status == MaskStatus::Measured ? MaskStatus::Unreadable : bytes.Status,
                   error);
            members.push_back(std::move(input));
            return;
        }
        // Reads inner's bytes in place. `inner` lives until the listing below returns, so each
        // level of nesting holds its archive's bytes in memory meanwhile.
        const MemoryByteSource source(inner->Bytes.data(), inner->Bytes.size());
        List(inner->Zip.get(), source, input.Name + "/", path, depth, members);
    }

    static void Refuse(MaskInput& input, MaskStatus status, std::string reason) {
        input.Refused = status;
        input.RefusedReason = std::move(reason);
    }

    std::string path_;
    std::uint64_t mostInflated_;
    std::uint64_t inflated_ = 0;  // the claims of the members listed so far and not refused
};

}  // namespace

bool IsZipName(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    // Lowers only the ASCII letters, whatever the locale: .ZIP and .Zip count as .zip.
    std::transform(end.begin(), end.end(), end.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return end == ".zip";
}

ZipListing ListZipArchive(const std::string& path) {
    ZipListing listing;
    const Archive archive = OpenArchive(path, listing.Error);
    if (!archive) return listing;
    try {
        const FileByteSource bytes(path);
        Lister(path, bytes.Size()).List(archive.get(), bytes, path + "/", {}, 0, listing.Members);
    } catch (const std::exception& error) {
        // A listing that broke off is dropped whole, so a caller gets either the members or an
        // error.
        listing.Members.clear();
        listing.Error = error.what();
    }
    return listing;
}

ZipMemberBytes ReadZipMember(const MaskInput& member) {
    std::string error;
    zip_t* archive = CachedArchive(member.Archive, error);
    if (!archive) return Refused(MaskStatus::Unreadable, error);
    if (member.Within.empty()) return InflateMember(archive, member.Member, true);
    // The archive inside that holds the member, kept open for the next member of it.
    thread_local std::string innerKey;
    thread_local std::unique_ptr<InnerArchive> inner;
    // The archives to open on the way, without the member itself: Member 5 with Within 7, 2 gives
    // the path 5, 7, and entry 2 is read from the last one. Within is not empty here, so end() - 1
    // is valid.
    std::vector<std::uint64_t> path = {member.Member};
    path.insert(path.end(), member.Within.begin(), member.Within.end() - 1);
    // The archive's path and the indexes together name one inner archive, such as set.zip/5/7, so
    // its other members find it still open.
    std::string key = member.Archive;
    for (const std::uint64_t index : path) {
        key += '/';
        key += std::to_string(index);
    }
    if (!inner || innerKey != key) {
        // Released before the next is opened, so the old bytes and the new are not held together.
        // Clearing the key as well leaves the cache empty if a step below fails.
        inner.reset();
        innerKey.clear();
        zip_t* holder = archive;
        std::unique_ptr<InnerArchive> opened;
        for (const std::uint64_t index : path) {
            ZipMemberBytes bytes = InflateMember(holder, index, false);
            if (bytes.Status != MaskStatus::Measured) return bytes;
            // Each opened archive has its own copy of its inflated bytes, so the one it came from
            // can be closed when `opened` is replaced.
            opened = OpenInner(std::move(bytes.Bytes), error);
            if (!opened) return Refused(MaskStatus::Unreadable, error);
            holder = opened->Zip.get();
        }
        inner = std::move(opened);
        innerKey = key;
    }
    // Only this last step asks for an image; the archives on the way had to be inflated whole.
    return InflateMember(inner->Zip.get(), member.Within.back(), true);
}
