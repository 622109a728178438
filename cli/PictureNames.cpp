/*
 * Builds picture names from mask paths as text alone, without looking at the disk.
 */
#include "PictureNames.h"

#include <filesystem>
#include <set>

std::vector<std::string> UniquePictureNames(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (const std::string& file : files) {
        const std::string stem = std::filesystem::path(file).stem().string();
        std::string name = stem.empty() ? "mask" : stem;
        // The count restarts at 2 for each file and checks against every name given so far: a.png,
        // a.bmp and a-2.png become a, a-2 and a-2-2.
        for (int copy = 2; taken.count(name); ++copy) name = stem + "-" + std::to_string(copy);
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::array<std::string, kPaneCount> PanePicturesOf(const std::string& folder,
                                                   const std::string& name) {
    // An empty folder gives the bare name, with no separator in front.
    const std::string base = (std::filesystem::path(folder) / name).string();
    return {base + ".initial.png", base + ".radial.png", base + ".point.png"};
}

std::string ObjectPicturesStem(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string() + ".";
}
