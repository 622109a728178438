// The report's rows of images measured object by object.
#include "ReportWriter.h"

ObjectPictureTargets ReportWriter::ObjectTargetsFor(std::size_t index) const {
    ObjectPictureTargets targets;
    targets.ReportStem = ReportFileOnDisk(pagePath_, ReportPictureStem(filesFolder_, index + 1));
    targets.Thumbnails = true;
    return targets;
}

void ReportWriter::AddObjects(std::size_t index, const MaskResult& image,
                              const std::string& objectWord) {
    const std::string stem = ReportPictureStem(filesFolder_, index + 1);
    const bool pictures = image.PictureError.empty();
    if (pictures) header_.Overviews.push_back({image.ImageName, OverviewPicturePath(stem)});
    for (const MaskResult& object : image.Objects) {
        // Rows are numbered on, one per object, so each has its own place on the page.
        Add(rows_.size(), object);
        ReportRow& row = rows_.back();
        const std::uint32_t number = object.Identity ? object.Identity->Label : 0;
        row.Object = objectWord + " " + std::to_string(number);
        row.Pictures = {};
        row.Thumbnails = {};
        if (!pictures || object.ThumbnailWidth == 0) continue;
        row.Pictures[0] = ObjectPicturePath(stem, objectWord, number);
        row.Thumbnails[0] = PngDataUri(object.Thumbnails[0]);
        row.Overview = OverviewPicturePath(stem);
    }
}
