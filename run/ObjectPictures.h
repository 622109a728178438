#pragma once

#include <string>
#include <vector>

#include "LabelImage.h"
#include "MaskResult.h"
#include "ObjectMeasurement.h"
#include "RgbPicture.h"

// The pictures of an image measured object by object: one per object, cropped to the object's
// box with the margin a report thumbnail has (ThumbnailCrop: an eighth of the box's longer side,
// at least 2 pixels, so the object fills about four fifths of it and its neighbours show where
// it stops), the object black, other objects grey, the background white; and one overview of
// the whole image, every object filled and outlined, its number stamped at its centroid.

// Where the pictures go: each a stem followed by the object's name (see ObjectPicturePath); an
// empty stem writes nothing there. Thumbnails: each object's row carries its crop's thumbnail.
struct ObjectPictureTargets {
    std::string PanesStem;   // "FOLDER/NAME." for --panes
    std::string ReportStem;  // the report's stem, as a path to open
    bool Thumbnails = false;
    bool Any() const { return !PanesStem.empty() || !ReportStem.empty() || Thumbnails; }
};

// How the overview is scaled: up by a whole factor until its longer side is at least
// kOverviewSmallestSide (so the stamped numbers, of a fixed size, do not hide small images'
// objects), or down by a whole factor until it is at most kOverviewLargestSide (an RGB picture
// of at most 12 MB, whatever the image's size). Exactly one of the two is above 1, or neither.
constexpr int kOverviewSmallestSide = 512;
constexpr int kOverviewLargestSide = 2048;
struct OverviewScale {
    int Up = 1;
    int Down = 1;
};
OverviewScale OverviewScaleOf(int width, int height);

// The overview of a label image whose objects are the records: each overview pixel shows the
// label under it (up: pixel x / Up; down: pixel x × Down + Down / 2, the middle of its block);
// a pixel of an object whose four neighbours do not all show the same object is its outline
// (outside the picture counts as background). Each object's number is stamped at its centroid,
// in the records' order. Memory: the picture and three rows of labels.
RgbPicture ObjectOverview(const LabelImageView& image, const std::vector<ObjectRecord>& records);

// Writes every picture the targets ask for, `workers` threads sharing the objects; with
// Thumbnails, rows[i] (the row of records[i]) gets its crop's thumbnail as a PNG file.
// objectWord names the objects in file names ("label", "piece"). Raises Exception when a
// picture cannot be written.
void WriteObjectPictures(const LabelImageView& image, const std::vector<ObjectRecord>& records,
                         const std::string& objectWord, const ObjectPictureTargets& targets,
                         int workers, std::vector<MaskResult>& rows);
