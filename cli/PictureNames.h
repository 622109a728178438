#pragma once

#include <string>
#include <vector>

// The base names of each mask's pictures: the file name without its extension, and a name met
// again in the batch followed by -2, -3, ... in input order, so no picture overwrites another.
std::vector<std::string> UniquePictureNames(const std::vector<std::string>& files);
