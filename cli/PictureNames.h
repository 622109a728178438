#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "PaneGeometry.h"

// The base names of each mask's pictures: the file name without its extension (followed by
// .pN for page N of a multi-page TIFF, when `pages` gives the files' pages), and a name met
// again in the batch followed by -2, -3, ... in input order, so no picture overwrites another.
std::vector<std::string> UniquePictureNames(const std::vector<std::string>& files,
                                            const std::vector<std::size_t>& pages = {});

// The three pane pictures of the mask named `name` in `folder`: NAME.initial.png,
// NAME.radial.png and NAME.point.png.
std::array<std::string, kPaneCount> PanePicturesOf(const std::string& folder,
                                                   const std::string& name);

// The stem of the pictures of an image's objects in `folder` (see ObjectPicturePath): "NAME.".
std::string ObjectPicturesStem(const std::string& folder, const std::string& name);
