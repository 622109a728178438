#pragma once

#include <string>
#include <vector>

#include "HtmlReport.h"

// The parts of the report page that images measured object by object add.

// Under the image's name in an object's row: the object ("label 217"), linked to the picture of
// its whole image with every object numbered, where there is one. "" for a row of a whole mask.
std::string ObjectNameHtml(const std::string& object, const std::string& overview);

// The overviews of the images, one figure each linking to its full size; "" for none. Many fold
// away, as warnings do, so the table stays near the top.
std::string OverviewsHtml(const std::vector<ReportOverview>& overviews);
