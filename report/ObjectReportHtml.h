#pragma once

#include <string>
#include <vector>

// The parts of the report page that images measured object by object add.

// The picture of a whole image whose objects have rows of their own, every object numbered.
struct ReportOverview {
    std::string ImageName;
    std::string Picture;  // relative to the page
};

// Under the image's name in an object's row: the object ("label 217"), linked to the picture of
// its whole image with every object numbered, where there is one. "" for a row of a whole mask.
std::string ObjectNameHtml(const std::string& object, const std::string& overview);

// The overviews of the images, one figure each linking to its full size; "" for none. Many fold
// away, as warnings do, so the table stays near the top.
std::string OverviewsHtml(const std::vector<ReportOverview>& overviews);
