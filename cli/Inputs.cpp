#include "Inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "FileSystem.h"
#include "Signature.h"

namespace {

namespace fs = std::filesystem;

struct FolderListing {
    std::vector<std::string> Masks;
    std::size_t NotMasks = 0;
    std::size_t Folders = 0;
};

std::string Plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Lists the folder; an error while listing (not only when opening) is raised.
FolderListing ListFolder(const std::string& folder) {
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::directory_entry& entry = *entries;
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            ++listing.Folders;
        } else if (SniffImageFile(entry.path().string()) != ImageKind::Unknown) {
            listing.Masks.push_back(entry.path().string());
        } else {
            ++listing.NotMasks;
        }
    }
    if (error) throw std::system_error(error);
    std::sort(listing.Masks.begin(), listing.Masks.end());
    return listing;
}

}  // namespace

Inputs ExpandPaths(const std::vector<std::string>& paths) {
    Inputs inputs;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!fs::is_directory(path, error)) {
            inputs.Files.push_back(path);
            continue;
        }
        try {
            FolderListing listing = ListFolder(path);
            inputs.Files.insert(inputs.Files.end(), listing.Masks.begin(), listing.Masks.end());
            std::vector<std::string> why;
            if (listing.NotMasks)
                why.push_back(Plural(listing.NotMasks, "file") + " not BMP, PNG or TIFF");
            if (listing.Folders) why.push_back(Plural(listing.Folders, "folder") + " not entered");
            if (!why.empty()) {
                std::string line = path + ": skipped " + why.front();
                if (why.size() > 1) line += ", " + why.back();
                inputs.Skipped.push_back(line);
            }
            inputs.SkippedCount += listing.NotMasks;
        } catch (const std::system_error& listingError) {
            inputs.Errors.emplace_back(path, SystemErrorText(listingError.code().value()));
        }
    }
    return inputs;
}
