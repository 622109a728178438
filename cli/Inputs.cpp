#include "Inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "FileSystem.h"

namespace {

namespace fs = std::filesystem;

struct FolderListing {
    std::vector<std::string> Files;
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
        std::error_code typeError;
        if (entries->is_directory(typeError)) {
            ++listing.Folders;
        } else {
            listing.Files.push_back(entries->path().string());
        }
    }
    if (error) throw std::system_error(error);
    std::sort(listing.Files.begin(), listing.Files.end());
    return listing;
}

}  // namespace

Inputs ExpandPaths(const std::vector<std::string>& paths) {
    Inputs inputs;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!fs::is_directory(path, error)) {
            inputs.Files.push_back(path);
            inputs.FolderOf.push_back(-1);
            continue;
        }
        try {
            const FolderListing listing = ListFolder(path);
            const auto folder = static_cast<int>(inputs.Folders.size());
            inputs.Folders.push_back(path);
            inputs.SubfoldersIn.push_back(listing.Folders);
            inputs.Files.insert(inputs.Files.end(), listing.Files.begin(), listing.Files.end());
            inputs.FolderOf.insert(inputs.FolderOf.end(), listing.Files.size(), folder);
        } catch (const std::system_error& listingError) {
            inputs.Errors.emplace_back(path, SystemErrorText(listingError.code().value()));
        }
    }
    return inputs;
}

std::string SkippedLine(const std::string& folder, std::size_t notMasks, std::size_t folders) {
    std::vector<std::string> why;
    if (notMasks) why.push_back(Plural(notMasks, "file") + " not BMP, PNG or TIFF");
    if (folders) why.push_back(Plural(folders, "folder") + " not entered");
    if (why.empty()) return {};
    std::string line = folder + ": skipped " + why.front();
    if (why.size() > 1) line += ", " + why.back();
    return line;
}
