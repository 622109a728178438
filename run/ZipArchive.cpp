/*
 * Lists the files of a ZIP archive and reads single members into memory through libzip. Listing
 * opens the archive for itself, while reading goes through an archive that the thread keeps open.
 * A member is named by its index from the listing, which holds only while the archive file stays
 * the same. Archive errors come back as text or a status, not as exceptions.
 */
#include "ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace {

struct ArchiveCloser {
    // Discarding closes the archive without writing anything back, which suits archives opened for
    // reading only.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using MemberFile = std::unique_ptr<zip_file_t, FileCloser>;

std::string OpenErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text is copied before zip_error_fini, which may free the string it came from.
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

// The archive this thread read last, kept open for its next member.
zip_t* CachedArchive(const std::string& path, std::string& error) {
    // Each thread has its own handle, because one libzip archive must not be used by several
    // threads at once.
    thread_local std::string cachedPath;
    thread_local Archive cached;
    if (!cached || cachedPath != path) {
        // The old archive is closed before the next is opened, so a thread holds at most one here.
        // A failed opening leaves none, and the next call tries again.
        cached.reset();
        cached = OpenArchive(path, error);
        cachedPath = cached ? path : std::string();
    }
    // The cache keeps ownership: the pointer is good until this thread asks for another path.
    return cached.get();
}

ZipMemberBytes Refused(MaskStatus status, std::string reason) {
    ZipMemberBytes member;
    member.Status = status;
    member.Reason = std::move(reason);
    return member;
}

}  // namespace

bool IsZipName(const std::string& path) {
    // For a shorter name, size() - 4 would wrap round to a huge position.
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    // Only ASCII capitals are changed, such as Z (90) to z (122), so the locale plays no part.
    std::transform(end.begin(), end.end(), end.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return end == ".zip";
}

ZipListing ListZipArchive(const std::string& path) {
    ZipListing listing;
    const Archive archive = OpenArchive(path, listing.Error);
    if (!archive) return listing;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name =
            zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name) continue;
        const std::string member = name;
        // Folder entries hold nothing; their files are entries of their own.
        if (member.empty() || member.back() == '/') continue;
        // The index is kept with the name because sorting breaks the link between position and
        // entry.
        listing.Members.push_back({member, static_cast<std::uint64_t>(i)});
    }
    std::sort(listing.Members.begin(), listing.Members.end(),
              [](const ZipMember& a, const ZipMember& b) { return a.Name < b.Name; });
    return listing;
}

ZipMemberBytes ReadZipMember(const std::string& path, std::uint64_t index) {
    std::string error;
    zip_t* archive = CachedArchive(path, error);
    if (!archive) return Refused(MaskStatus::Unreadable, error);
    zip_stat_t status;
    zip_stat_init(&status);
    // The size must be marked valid, since the limit, the buffer and the final check all rest on
    // it.
    if (zip_stat_index(archive, index, 0, &status) != 0 || !(status.valid & ZIP_STAT_SIZE)) {
        return Refused(MaskStatus::Unreadable, "ZIP: " + std::string(zip_strerror(archive)));
    }
    // The claimed size is tested before the buffer is made, so a huge claim costs no memory.
    if (status.size > kMaxZipMemberBytes) {
        return Refused(MaskStatus::TooLarge, "ZIP member of " + std::to_string(status.size) +
                                                 " bytes is larger than the tool reads (" +
                                                 std::to_string(kMaxZipMemberBytes >> 20) +
                                                 " MiB)");
    }
    const MemberFile file(zip_fopen_index(archive, index, 0));
    if (!file) return Refused(MaskStatus::Unreadable, "ZIP: " + std::string(zip_strerror(archive)));
    ZipMemberBytes member;
    // One byte more than claimed: a member that inflates past its claim is caught here.
    member.Bytes.resize(static_cast<std::size_t>(status.size) + 1);
    std::size_t filled = 0;
    // One read may return less than asked, so reading goes on until the buffer is full or the data
    // ends. For a claim of 100 bytes the buffer is 101: an honest member stops at 100, and a
    // longer one fills 101 and is refused.
    while (filled < member.Bytes.size()) {
        const zip_int64_t got =
            zip_fread(file.get(), member.Bytes.data() + filled, member.Bytes.size() - filled);
        if (got < 0) {
            return Refused(MaskStatus::Unreadable,
                           "ZIP: " + std::string(zip_file_strerror(file.get())));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled != status.size) {
        return Refused(MaskStatus::Unreadable,
                       "ZIP: the member holds " +
                           std::string(filled > status.size ? "more" : "fewer") +
                           " bytes than its entry claims");
    }
    // Drops the extra byte, leaving exactly the member's data.
    member.Bytes.resize(filled);
    return member;
}
