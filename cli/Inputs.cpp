/*
 * Turns the paths of a command line into one flat list of inputs, each tied to the folder or
 * archive it came from. An Expansion walks folders and archives and appends to the Inputs it
 * refers to, so files land in the order measured. ExpandPages then rebuilds that list with pages
 * in place of files. Files and FolderOf must grow together, as must Sources, SubfoldersIn and
 * RevisitedIn, because the same index is used across them. SkippedLine words the counts once a
 * batch knows them.
 */
#include "Inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "FileSystem.h"
#include "ZipArchive.h"

namespace {

namespace fs = std::filesystem;

std::string Plural(std::size_t count, const char* word) {
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

class Expansion {
  public:
    Expansion(Inputs& inputs, bool recursive) : inputs_(inputs), recursive_(recursive) {}

    void Path(const std::string& path) {
        std::error_code error;
        if (fs::is_directory(path, error)) {
            // Each folder named is measured as named, even when named twice or inside another
            // one named: only a folder met again within one named tree is left out.
            visited_.clear();
            const int source = NewSource(path);
            EnterFolder(path, source);
        } else if (IsZipName(path) && fs::exists(path, error)) {
            AddArchive(path);
        } else {
            // A *.zip name that does not exist also ends here, as a plain input with no source.
            Add({path, {}, 0}, -1);
        }
    }

  private:
    int NewSource(const std::string& path) {
        inputs_.Sources.push_back(path);
        inputs_.SubfoldersIn.push_back(0);
        inputs_.RevisitedIn.push_back(0);
        return static_cast<int>(inputs_.Sources.size() - 1);
    }

    void Add(MaskInput input, int source) {
        inputs_.Files.push_back(std::move(input));
        inputs_.FolderOf.push_back(source);
    }

    void AddArchive(const std::string& path) {
        const ZipListing listing = ListZipArchive(path);
        // A failed listing returns before NewSource, so an unreadable archive leaves an error but
        // no source.
        if (!listing.Error.empty()) {
            inputs_.Errors.emplace_back(path, listing.Error);
            return;
        }
        const int source = NewSource(path);
        for (const MaskInput& member : listing.Members) Add(member, source);
    }

    // A folder reached again (a link to a folder already entered, or a loop) is not entered.
    bool FirstVisit(const std::string& folder) {
        struct stat status {};
        // A folder that cannot be examined counts as new, so that listing it can put the reason in
        // Errors.
        if (::stat(folder.c_str(), &status) != 0) return true;
        // Device and inode identify a folder whatever path led to it; emplace reports false when
        // the pair is already there.
        return visited_.emplace(status.st_dev, status.st_ino).second;
    }

    void EnterFolder(const std::string& folder, int source) {
        if (!FirstVisit(folder)) {
            ++inputs_.RevisitedIn[static_cast<std::size_t>(source)];
            return;
        }
        std::vector<std::pair<std::string, bool>> entries;  // name, is a folder
        std::error_code error;
        fs::directory_iterator iterator(folder, error);
        for (; !error && iterator != fs::directory_iterator(); iterator.increment(error)) {
            // An error of its own for each entry: a dangling link then counts as a file, and the
            // listing goes on.
            std::error_code typeError;
            entries.emplace_back(iterator->path().string(), iterator->is_directory(typeError));
        }
        // Reached after a failed opening and after a failure midway; the names read until then are
        // dropped, so a folder is taken whole or not at all.
        if (error) {
            inputs_.Errors.emplace_back(folder, SystemErrorText(error.value()));
            return;
        }
        // The iterator's order is unspecified. Paths compare character by character, so mask10.png
        // comes before mask2.png.
        std::sort(entries.begin(), entries.end());
        for (const auto& [path, isFolder] : entries) {
            if (isFolder && recursive_) {
                // The source is passed down unchanged: files of subfolders belong to the folder
                // named.
                EnterFolder(path, source);
            } else if (isFolder) {
                ++inputs_.SubfoldersIn[static_cast<std::size_t>(source)];
            } else if (IsZipName(path)) {
                AddArchive(path);
            } else {
                Add({path, {}, 0}, source);
            }
        }
    }

    Inputs& inputs_;
    bool recursive_;
    std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

Inputs ExpandPaths(const std::vector<std::string>& paths, bool recursive) {
    Inputs inputs;
    Expansion expansion(inputs, recursive);
    for (const std::string& path : paths) expansion.Path(path);
    return inputs;
}

void ExpandPages(Inputs& inputs, const std::optional<PageChoice>& choice) {
    // The old list is moved aside because one file may become several. Sources keep their order,
    // so the indices in FolderOf stay valid: a three-page file of source 2 becomes three inputs,
    // each with 2.
    Inputs paged = std::move(inputs);
    inputs.Files.clear();
    inputs.FolderOf.clear();
    for (std::size_t i = 0; i < paged.Files.size(); ++i) {
        for (MaskInput& page : PagesOf(paged.Files[i], choice)) {
            inputs.Files.push_back(std::move(page));
            inputs.FolderOf.push_back(paged.FolderOf[i]);
        }
    }
    inputs.Sources = std::move(paged.Sources);
    inputs.SubfoldersIn = std::move(paged.SubfoldersIn);
    inputs.RevisitedIn = std::move(paged.RevisitedIn);
    inputs.Errors = std::move(paged.Errors);
}

std::string SkippedLine(const std::string& source, std::size_t notImages, std::size_t subfolders,
                        std::size_t revisited) {
    std::vector<std::string> why;
    if (notImages) {
        why.push_back("skipped " + Plural(notImages, "file") +
                      (notImages == 1 ? " that is not an image" : " that are not images"));
    }
    if (subfolders) {
        why.push_back(Plural(subfolders, "subfolder") + " not entered; -r enters subfolders");
    }
    if (revisited) {
        why.push_back(Plural(revisited, "folder") +
                      " reached again through a symbolic link, entered once");
    }
    // Also guards why.front() below, which needs at least one clause.
    if (why.empty()) return {};
    std::string line = source + ": " + why.front();
    for (std::size_t i = 1; i < why.size(); ++i) line += "; " + why[i];
    return line;
}
