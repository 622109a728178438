/*
 * Derives picture names and paths from the mask files' names by text alone; nothing here looks at
 * the disk, so uniqueness holds within one batch.
 */
#include "PictureNames.h"

#include <filesystem>
#include <set>

std::vector<std::string> UniquePictureNames(const std::vector<std::string>& files,
                                            const std::vector<std::size_t>& pages) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string stem = std::filesystem::path(files[i]).stem().string();
        if (stem.empty()) stem = "mask";
        if (i < pages.size() && pages[i] != 0) stem += ".p" + std::to_string(pages[i]);
        std::string name = stem;
        // Tried against every name handed out so far, suffixed ones included: x.png, x.bmp and
        // x-2.png give x, x-2 and x-2-2. The comparison is case-sensitive, so X and x both stay.
        for (int copy = 2; taken.count(name); ++copy) name = stem + "-" + std::to_string(copy);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::array<std::string, kPaneCount> PanePicturesOf(const std::string& folder,
                                                   const std::string& name) {
    const std::string base = (std::filesystem::path(folder) / name).string();
    return {base + ".initial.png", base + ".radial.png", base + ".point.png"};
}

std::string ObjectPicturesStem(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string() + ".";
}
