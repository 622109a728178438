#include "OutputTargets.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "FileSystem.h"
#include "ImageObjectsRun.h"
#include "PictureNames.h"
#include "ReportPictures.h"
#include "Signature.h"
#include "TextSafety.h"

namespace {

namespace fs = std::filesystem;

// A folder as one name whatever path leads to it: every link on the way followed, and for the
// part that does not exist yet, the path made absolute.
std::string FolderKey(const std::string& folder) {
    const fs::path path = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return error ? fs::absolute(path).lexically_normal().string() : resolved.string();
}

std::string Named(const std::string& path) {
    return PrintableLine(path);
}

// The same file as another path names, by device and inode.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A written file replaces one directory entry: its folder's key and its own name. Two paths
// with one entry are one file.
struct Entry {
    std::string Folder;
    std::string Name;
    auto operator<=>(const Entry&) const = default;
};

// A folder the batch writes pictures into, and which names it writes there. The names are
// asked about one by one: listing them all would cost more than the batch's own list.
struct PictureFolder {
    const char* Option;
    std::string Path;
    std::string Key;
    std::function<bool(const std::string&)> Writes;
};

// What follows an image's stem in the names of its objects' pictures (see ObjectPicturePath):
// "objects.png", or the object word, a number as a label or piece is numbered, and ".png".
bool IsObjectPictureEnding(std::string_view ending, const std::string& objectWord) {
    if (ending == OverviewPicturePath("")) return true;
    // The number is the digits before the extension; the name is then made from it again, so
    // a number written otherwise ("01") is no object's.
    const std::size_t dot = ending.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::size_t start = dot;
    while (start > 0 && ending[start - 1] >= '0' && ending[start - 1] <= '9') --start;
    // Enough digits for any 32-bit number, within what stoull reads.
    constexpr std::size_t kLongestNumber = std::numeric_limits<std::uint32_t>::digits10 + 1;
    if (start == dot || dot - start > kLongestNumber) return false;
    const unsigned long long number = std::stoull(std::string(ending.substr(start, dot - start)));
    // Objects are numbered from 1 (0 is the background).
    if (number == 0 || number > std::numeric_limits<std::uint32_t>::max()) return false;
    return ObjectPicturePath("", objectWord, static_cast<std::uint32_t>(number)) == ending;
}

// The report's picture names of masks 1 to count: a number, then a pane's name and an ending,
// or, for images measured object by object, an object picture's ending.
bool IsReportPictureName(const std::string& name, std::size_t count,
                         const std::optional<std::string>& objectWord) {
    const std::size_t digits = name.find_first_not_of("0123456789");
    // 19 digits hold any number up to 10^19 - 1, within what stoull reads.
    if (digits == 0 || digits == std::string::npos || digits > 19) return false;
    const std::size_t index = std::stoull(name.substr(0, digits));
    if (index < 1 || index > count) return false;
    if (objectWord) {
        const std::string stem = ReportPictureStem("", index).substr(1);
        return name.starts_with(stem) &&
               IsObjectPictureEnding(std::string_view(name).substr(stem.size()), *objectWord);
    }
    const ReportPicturePaths paths = ReportPicturePathsFor("", index);
    for (const auto* group : {&paths.Full, &paths.Thumbnails}) {
        for (const std::string& picture : *group) {
            if (picture.substr(1) == name) return true;
        }
    }
    return false;
}

// Everything a conflict is judged by, gathered once. Only the masks in a folder the batch
// writes into are kept, so that a batch of many thousand masks costs no more than their names.
class PlannedOutputs {
  public:
    PlannedOutputs(const BatchOptions& options, const std::vector<std::string>& files,
                   const std::vector<std::size_t>& pages)
        : Options(options), Files(files), Pages(pages) {
        if (options.LogFile) Singles.emplace_back("--log", *options.LogFile);
        if (options.ReportPage) Singles.emplace_back("--report", *options.ReportPage);
        if (options.SummaryFile) Singles.emplace_back("--summary", *options.SummaryFile);
        if (options.ReportPage) {
            const std::string folder = ReportFilesFolderName(*options.ReportPage);
            const std::string path = ReportFileOnDisk(*options.ReportPage, folder);
            const std::size_t count = files.size();
            ReportFolder = Pictures.size();
            Pictures.push_back({"--report", path, FolderKey(path),
                                [count, word = ObjectWord()](const std::string& name) {
                                    return IsReportPictureName(name, count, word);
                                }});
        }
        if (options.PanesFolder) {
            const std::string& folder = *options.PanesFolder;
            Pictures.push_back({"--panes", folder, FolderKey(folder),
                                [this](const std::string& name) { return PanesWrite(name); }});
        }
        for (const auto& [option, path] : Singles) watched_.insert(EntryOf(path).Folder);
        for (const PictureFolder& folder : Pictures) watched_.insert(folder.Key);
        for (const std::string& file : files) {
            Watch(file);
            // A link's target is replaced too when a file is written over the link's own name.
            std::error_code error;
            if (fs::is_symlink(file, error)) {
                const fs::path target = fs::canonical(file, error);
                if (!error) Watch(target.string());
            }
        }
    }

    Entry EntryOf(const std::string& path) {
        const fs::path given(path);
        const std::string folder = given.parent_path().string();
        auto known = folders_.find(folder);
        if (known == folders_.end()) known = folders_.emplace(folder, FolderKey(folder)).first;
        return {known->second, given.filename().string()};
    }

    const BatchOptions& Options;
    const std::vector<std::string>& Files;
    const std::vector<std::size_t>& Pages;  // each file's page in a stack (UniquePictureNames)
    // The log, the page and the summary table.
    std::vector<std::pair<const char*, std::string>> Singles;
    std::vector<PictureFolder> Pictures;
    std::optional<std::size_t> ReportFolder;  // its place in Pictures
    std::set<Entry> MasksInWatchedFolders;

  private:
    // The word in the names of the objects' pictures when images are measured object by object.
    std::optional<std::string> ObjectWord() const {
        if (Options.Settings.Objects == ObjectsOfImage::One) return std::nullopt;
        return ObjectWordOf(Options.Settings.Objects);
    }

    // Whether --panes writes a picture of this name: a pane picture of a mask, or a picture of
    // an image's objects, "NAME." and its ending.
    bool PanesWrite(const std::string& name) {
        if (!stems_) {
            const std::vector<std::string> stems = UniquePictureNames(Files, Pages);
            stems_.emplace(stems.begin(), stems.end());
        }
        const std::optional<std::string> word = ObjectWord();
        if (!word) {
            const std::size_t dot = name.find('.');
            if (dot == std::string::npos) return false;
            // A stem may hold dots of its own: each place of a dot is tried.
            for (std::size_t at = dot; at != std::string::npos; at = name.find('.', at + 1)) {
                const std::string stem = name.substr(0, at);
                if (!stems_->count(stem)) continue;
                for (const std::string& picture : PanePicturesOf("", stem)) {
                    if (picture == name) return true;
                }
            }
            return false;
        }
        for (std::size_t at = name.find('.'); at != std::string::npos;
             at = name.find('.', at + 1)) {
            const std::string stem = ObjectPicturesStem("", name.substr(0, at));
            if (stems_->count(name.substr(0, at)) &&
                IsObjectPictureEnding(std::string_view(name).substr(stem.size()), *word)) {
                return true;
            }
        }
        return false;
    }

    void Watch(const std::string& file) {
        Entry entry = EntryOf(file);
        if (watched_.count(entry.Folder)) MasksInWatchedFolders.insert(std::move(entry));
    }

    std::map<std::string, std::string> folders_;  // a folder as given, and its key
    std::set<std::string> watched_;               // keys of the folders outputs go to
    std::optional<std::set<std::string>> stems_;  // the pictures' base names, once asked for
};

// What a page may not be, in words; nullptr for a regular file.
const char* KindThatIsNoPage(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISFIFO(mode)) return "FIFO";
    if (S_ISSOCK(mode)) return "socket";
    if (S_ISCHR(mode)) return "character device";
    if (S_ISBLK(mode)) return "block device";
    if (S_ISDIR(mode)) return "folder";
    return "special file";
}

// The page and the summary table are renamed over what their names lead to when written: a
// device, a FIFO or a link to one would be replaced (as root, the system's own /dev/null). A
// new name or a regular file.
std::string PageIsNoRegularFile(PlannedOutputs& plan) {
    for (const auto& [option, path] : plan.Singles) {
        if (std::string_view(option) == "--log") continue;  // appended to, never replaced
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) continue;
        if (const char* kind = KindThatIsNoPage(status.st_mode)) {
            return option + std::string(" names a ") + kind +
                   ", not a regular file: " + Named(path);
        }
    }
    return {};
}

// A log or page that is a picture of a kind the batch reads: "--log=x.bmp" typed by a shell's
// expansion of "korvane-measure *.bmp" in a folder that holds a file of that name.
std::string NamesAMaskFile(PlannedOutputs& plan) {
    for (const auto& [option, path] : plan.Singles) {
        if (FileExists(path) && SniffImageFile(path) != ImageKind::Unknown) {
            return option + std::string(" names a mask file: ") + Named(path);
        }
    }
    return {};
}

// An output written over a mask, or the log appended to one through a link.
std::string OverwritesAMask(PlannedOutputs& plan) {
    for (const auto& [option, path] : plan.Singles) {
        if (plan.MasksInWatchedFolders.count(plan.EntryOf(path))) {
            return option + std::string(" would write over one of the masks: ") + Named(path);
        }
    }
    for (const Entry& mask : plan.MasksInWatchedFolders) {
        for (PictureFolder& folder : plan.Pictures) {
            if (mask.Folder == folder.Key && folder.Writes(mask.Name)) {
                return folder.Option + std::string(" would write over one of the masks: ") +
                       Named((fs::path(folder.Path) / mask.Name).string());
            }
        }
    }
    if (plan.Options.LogFile) {
        for (const std::string& file : plan.Files) {
            if (SameFile(*plan.Options.LogFile, file)) {
                return "--log would write over one of the masks: " + Named(*plan.Options.LogFile);
            }
        }
    }
    return {};
}

// A pictures folder that is a link would have the report's pictures written wherever it leads.
std::string ReportFolderIsALink(PlannedOutputs& plan) {
    if (!plan.ReportFolder) return {};
    const std::string& folder = plan.Pictures[*plan.ReportFolder].Path;
    std::error_code error;
    if (fs::is_symlink(folder, error)) {
        return "the report's pictures folder is a symbolic link: " + Named(folder);
    }
    return {};
}

// The report owns its pictures folder: a later run replaces what is there by number.
std::string InsideTheReportFolder(PlannedOutputs& plan) {
    if (!plan.ReportFolder) return {};
    const PictureFolder& report = plan.Pictures[*plan.ReportFolder];
    const auto within = [&](const std::string& key) {
        return key == report.Key || key.starts_with(report.Key + "/");
    };
    if (plan.Options.LogFile && within(plan.EntryOf(*plan.Options.LogFile).Folder)) {
        return "--log lies inside the report's pictures folder " + Named(report.Path);
    }
    if (plan.Options.SummaryFile && within(plan.EntryOf(*plan.Options.SummaryFile).Folder)) {
        return "--summary lies inside the report's pictures folder " + Named(report.Path);
    }
    if (plan.Options.PanesFolder && within(FolderKey(*plan.Options.PanesFolder))) {
        return "--panes lies inside the report's pictures folder " + Named(report.Path);
    }
    return {};
}

// Two outputs that are one file: the later would replace the earlier, or the page the log.
std::string SameFileTwice(PlannedOutputs& plan) {
    const auto twice = [](const char* first, const char* second, const std::string& path) {
        return first + std::string(" and ") + second + " would write the same file: " + Named(path);
    };
    const auto& singles = plan.Singles;
    for (std::size_t second = 1; second < singles.size(); ++second) {
        for (std::size_t first = 0; first < second; ++first) {
            if (plan.EntryOf(singles[first].second) == plan.EntryOf(singles[second].second) ||
                SameFile(singles[first].second, singles[second].second)) {
                return twice(singles[first].first, singles[second].first, singles[second].second);
            }
        }
    }
    for (const auto& [option, path] : singles) {
        const Entry entry = plan.EntryOf(path);
        for (PictureFolder& folder : plan.Pictures) {
            if (entry.Folder == folder.Key && folder.Writes(entry.Name)) {
                return twice(option, folder.Option, path);
            }
        }
    }
    return {};
}

// Each kind of conflict, in the order they are looked for; the first found is reported.
using ConflictCheck = std::string (*)(PlannedOutputs&);
constexpr ConflictCheck kConflicts[] = {
    PageIsNoRegularFile, NamesAMaskFile,        OverwritesAMask,
    ReportFolderIsALink, InsideTheReportFolder, SameFileTwice,
};

}  // namespace

std::string OutputTargetConflict(const BatchOptions& options, const std::vector<std::string>& files,
                                 const std::vector<std::size_t>& pages) {
    if (!options.LogFile && !options.ReportPage && !options.PanesFolder && !options.SummaryFile) {
        return {};
    }
    PlannedOutputs plan(options, files, pages);
    for (const ConflictCheck check : kConflicts) {
        std::string problem = check(plan);
        if (!problem.empty()) return problem;
    }
    return {};
}
