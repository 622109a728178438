/*
 * Works on strings alone: nothing here reads the disk or creates a folder. The page's path gives
 * the folder name, the folder name and a mask's index give a stem, and each picture name adds its
 * own ending to a stem. Those names stay relative to the page; ReportFileOnDisk puts the page's
 * own folder in front when a file has to be opened.
 */
#include "ReportPictures.h"

#include <cstdio>

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // The slash is kept so that a relative path can follow directly: "out/results.html" gives
    // "out/", and a bare "results.html" gives an empty string, which leaves the relative path
    // unchanged.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string ReportFilesFolderName(const std::string& reportPath) {
    const auto slash = reportPath.find_last_of('/');
    std::string name = slash == std::string::npos ? reportPath : reportPath.substr(slash + 1);
    for (const char* extension : {".html", ".htm"}) {
        // The size test keeps a page called just ".html" from losing its whole name: its folder is
        // ".html_files".
        if (EndsWith(name, extension) && name.size() > std::string(extension).size()) {
            name.resize(name.size() - std::string(extension).size());
            break;
        }
    }
    return name + "_files";
}

std::string ReportPictureStem(const std::string& filesFolderName, std::size_t index) {
    // 20 digits hold any std::size_t, plus the terminating zero.
    char number[24];
    std::snprintf(number, sizeof number, "%06zu", index);
    return filesFolderName + "/" + number + "-";
}

std::string ObjectPicturePath(const std::string& stem, const std::string& objectWord,
                              std::uint32_t number) {
    return stem + objectWord + "-" + std::to_string(number) + ".png";
}

std::string OverviewPicturePath(const std::string& stem) {
    return stem + "objects.png";
}

ReportPicturePaths ReportPicturePathsFor(const std::string& filesFolderName, std::size_t index) {
    ReportPicturePaths paths;
    for (std::size_t pane = 0; pane < kReportPaneCount; ++pane) {
        const std::string stem = ReportPictureStem(filesFolderName, index) + kReportPaneNames[pane];
        paths.Full[pane] = stem + ".png";
        paths.Thumbnails[pane] = stem + ".thumb.png";
    }
    return paths;
}

std::string ReportFileOnDisk(const std::string& reportPath, const std::string& relativePath) {
    return FolderOf(reportPath) + relativePath;
}
