/*
 * Measures the objects of one image one by one, the labels of a label image or the pieces of the
 * object the mask rule finds, and returns the image's result with a row for each in Objects. The
 * rows copy the image's intake, so its size and object text have to be set before they are made.
 * Both paths read, refuse what does not fit, measure, leave out edge objects, make the rows and
 * then write pictures. An exception from reading or measuring ends as a failed result, one from
 * the pictures as an error text beside the rows.
 */
#include "ImageObjectsRun.h"

#include <algorithm>
#include <new>

#include "AnyFormatMaskLoader.h"
#include "DecodeLimits.h"
#include "DecodedMask.h"
#include "ImageName.h"
#include "LabelFile.h"
#include "LabelObjects.h"
#include "PieceObjects.h"
#include "ResultTexts.h"
#include "TextSafety.h"

namespace {

// What a label image's rows name as their object.
constexpr const char* kLabelObject = "label";
// What the pictures of a mask's pieces are named after.
constexpr const char* kPieceObject = "piece";

// The image's own result, without measures, that the objects' rows are copied from.
MaskResult ImageResult(const MaskInput& input) {
    MaskResult result;
    result.Path = input.Name;
    result.Page = input.Page;
    result.ImageName = ImageNameOf(input.Name);
    result.PerObject = true;
    return result;
}

// The rows take over the image's Reason, such as a missing pixel size, but get their outcome and
// status from ObjectRows, not from the two lines that mark the image.
void AddObjectRows(const std::vector<ObjectRecord>& records, const ObjectOptions& options,
                   MaskResult& image) {
    image.Objects = ObjectRows(records, image, KeptText(options));
    image.Outcome = MaskResult::Kind::Measured;
    image.Status = MaskStatus::Measured;
}

// With ExcludeEdge: the records of objects touching the image's edge taken out, and counted.
// The others keep their numbers, so that rows still match the pictures and the labels.
void LeaveOutEdgeObjects(std::vector<ObjectRecord>& records, const BatchSettings& settings,
                         MaskResult& image) {
    if (!settings.ExcludeEdge) return;
    const auto cut = std::remove_if(records.begin(), records.end(),
                                    [](const ObjectRecord& record) { return record.TouchesEdge; });
    // remove_if keeps the order of the records that stay and returns their new end, so the count
    // has to be taken before erase. With five records of which two touch the edge, cut stands at
    // index 3 and 5 - 3 = 2 are counted.
    image.EdgeLeftOut = static_cast<std::size_t>(records.end() - cut);
    records.erase(cut, records.end());
}

// Every object touched the edge: the image keeps a row that says so.
std::string AllAtTheEdgeText(std::size_t count) {
    return "every object touches the image's edge: " + std::to_string(count) +
           (count == 1 ? " object" : " objects") + " left out (--exclude-edge)";
}

// The objects' pictures; the rows stand without them.
void WritePictures(const LabelImageView& image, const std::vector<ObjectRecord>& records,
                   const std::string& objectWord, const ObjectPictureTargets& pictures, int workers,
                   MaskResult& result) {
    // Caught here, a failure becomes PictureError; let through, it would reach the handlers of
    // MeasureImageObjects and turn measured rows into a failed image.
    try {
        // Needs the rows of AddObjectRows in place: row i of result.Objects belongs to record i.
        WriteObjectPictures(image, records, objectWord, pictures, workers, result.Objects);
    } catch (const std::bad_alloc&) {
        result.PictureError =
            PrintableLine(result.Path) + ": not enough memory to write its pictures";
    } catch (const std::exception& error) {
        result.PictureError = error.what();
    }
}

void Fail(MaskResult& result, MaskStatus status, std::string text) {
    result.Outcome = MaskResult::Kind::Failed;
    result.Status = status;
    result.Text = std::move(text);
}

// As for a whole mask: the window's text only for an image read without object pixels.
void NoObject(MaskResult& result, MaskStatus status, std::string reason) {
    result.Outcome = MaskResult::Kind::NoObject;
    result.Status = status;
    result.Text = status == MaskStatus::NoObject ? kNoObjectMessage : std::string();
    // Replaces a note already in Reason, such as a missing pixel size, which does not matter
    // without measures.
    result.Reason = std::move(reason);
}

// The pieces of the object the mask rule finds, each on its own; --largest and --fill-holes
// apply to each piece, so the loader keeps the whole object.
void MeasurePieces(const MaskInput& input, const BatchSettings& settings,
                   const ObjectOptions& options, int workers, const ObjectPictureTargets& pictures,
                   MaskResult& result) {
    const AnyFormatMaskLoader loader(settings, input);
    const LoadedMask mask = loader.Load(input.Name);
    // Assigns the intake part alone, so the Path, Page and PerObject set by ImageResult stay.
    static_cast<MaskIntake&>(result) = mask.Intake;
    // Without an image the loader's own status and reason say why; an image that merely has no
    // object pixel passes here and is caught by the check for no records.
    if (!mask.Image) {
        NoObject(result, mask.Status, mask.Reason);
        result.NotAMaskFile = mask.NotAMaskFile;
        return;
    }
    std::vector<ObjectRecord> records = MeasureEachPiece(mask.Plane, options, workers);
    if (records.empty()) {
        NoObject(result, MaskStatus::NoObject, loader.NoObjectReason(mask));
        return;
    }
    // Comes after the check for no records at all, so that an empty list from here on can only
    // mean that every piece touched the edge.
    LeaveOutEdgeObjects(records, settings, result);
    if (records.empty()) {
        NoObject(result, MaskStatus::NoObject, AllAtTheEdgeText(result.EdgeLeftOut));
        return;
    }
    AddObjectRows(records, options, result);
    if (pictures.Any()) {
        // Serves the pictures alone, so it is built only when some are asked for.
        const LabelImage pieces = PieceLabelImage(mask.Plane);
        WritePictures(pieces.View(), records, kPieceObject, pictures, workers, result);
    }
}

void MeasureLabelImage(const MaskInput& input, const BatchSettings& settings,
                       const ObjectOptions& options, int workers,
                       const ObjectPictureTargets& pictures, MaskResult& result) {
    const MaskBytes bytes = ReadMaskBytes(input);
    if (!bytes.Source) {
        NoObject(result, bytes.Status, bytes.Reason);
        return;
    }
    // Checked before decoding, so that the row says the file is empty whatever the decoder would
    // make of no bytes.
    if (bytes.Source->Size() == 0) {
        NoObject(result, MaskStatus::NotAnImage, "empty file");
        result.NotAMaskFile = true;
        return;
    }
    LabelImage labels;
    try {
        labels = DecodeLabelImage(*bytes.Source);
    } catch (const EUnknownImageFormat& error) {
        NoObject(result, MaskStatus::NotAnImage,
                 std::string("not an image: a ") + kReadImageKinds +
                     " file was expected (it begins with " + error.Signature + ")");
        result.NotAMaskFile = true;
        return;
    } catch (const ENotALabelImage& error) {
        // A photo beside the label images of a folder has its row, as beside masks, and is
        // counted, not measured.
        NoObject(result, MaskStatus::NotAMask, error.what());
        return;
    }
    // Set before the checks below, so that a photo refused as a label image still carries its
    // size.
    result.Width = labels.Width();
    result.Height = labels.Height();
    result.Object = kLabelObject;
    const LabelImageView view = labels.View();
    const NeighbourAgreement agreement = MeasureNeighbourAgreement(view);
    // Keeps the levels of a photo from being measured as labels. With 1000 non-zero pixels of
    // which 400 agree with a neighbour, the reason says 600 of 1000.
    if (!LooksLikeLabels(agreement)) {
        NoObject(result, MaskStatus::NotAMask,
                 "not a label image: " + std::to_string(agreement.NonZero - agreement.Agreeing) +
                     " of " + std::to_string(agreement.NonZero) +
                     " non-zero pixels share their value with no neighbour, as in a photo");
        return;
    }
    std::vector<ObjectRecord> records = MeasureLabels(view, options, workers);
    if (records.empty()) {
        NoObject(result, MaskStatus::NoObject, "every pixel is 0: the label image has no label");
        return;
    }
    LeaveOutEdgeObjects(records, settings, result);
    if (records.empty()) {
        NoObject(result, MaskStatus::NoObject, AllAtTheEdgeText(result.EdgeLeftOut));
        return;
    }
    AddObjectRows(records, options, result);
    WritePictures(view, records, kLabelObject, pictures, workers, result);
}

}  // namespace

std::string ObjectWordOf(ObjectsOfImage objects) {
    return objects == ObjectsOfImage::EachPiece ? kPieceObject : kLabelObject;
}

std::vector<MaskResult> ObjectRows(const std::vector<ObjectRecord>& records,
                                   const MaskResult& image, const std::string& kept) {
    std::vector<MaskResult> rows;
    rows.reserve(records.size());
    for (const ObjectRecord& record : records) {
        MaskResult row;
        // The image's intake goes in first because lines below replace parts of it, such as
        // Pieces, with the object's own values; in the other order each row would show the image's
        // counts.
        static_cast<MaskIntake&>(row) = image;
        row.Path = image.Path;
        row.Page = image.Page;
        row.ImageName = image.ImageName;
        row.PerObject = true;
        row.Outcome = MaskResult::Kind::Measured;
        row.Status = MaskStatus::Measured;
        row.Reason = image.Reason;
        row.Measures = record.Measures;
        row.Pieces = record.Pieces;
        row.Holes = record.Holes;
        row.TouchesEdge = record.TouchesEdge;
        row.TouchesAllEdges = record.TouchesAllEdges;
        row.Kept = kept;
        row.Descriptors = record.Descriptors;
        row.Millimetres = record.Millimetres;
        row.Identity = ObjectIdentity{record.Label, record.Box.X, record.Box.Y, record.Box.Width,
                                      record.Box.Height};
        rows.push_back(std::move(row));
    }
    return rows;
}

MaskResult MeasureImageObjects(const MaskInput& input, const BatchSettings& settings, int workers,
                               const ObjectPictureTargets& pictures) {
    MaskResult result = ImageResult(input);
    try {
        // Runs before any measuring because it may note a missing pixel size in Reason, which the
        // rows copy later; the note does not stop the run.
        const ObjectOptions options = MeasureOptionsFor(settings, input.Name, result.Reason);
        // Any setting but EachLabel is measured by piece.
        if (settings.Objects == ObjectsOfImage::EachLabel) {
            MeasureLabelImage(input, settings, options, workers, pictures, result);
        } else {
            MeasurePieces(input, settings, options, workers, pictures, result);
        }
    } catch (const std::bad_alloc&) {
        Fail(result, MaskStatus::TooLarge, "Not enough memory to measure this mask.");
    } catch (const EInvalidGraphic& error) {
        Fail(result, MaskStatus::NotAnImage, ErrorReportText(error.what()));
    } catch (const EImageTooLarge& error) {
        Fail(result, MaskStatus::TooLarge, ErrorReportText(error.what()));
    } catch (const std::exception& error) {
        // Has to stay the last handler: std::bad_alloc is a std::exception too, and would be
        // reported as Unreadable instead of TooLarge.
        Fail(result, MaskStatus::Unreadable, ErrorReportText(error.what()));
    }
    return result;
}

// For labels already in memory: there is no name to look up in a pixel size table, so
// settings.Measure is used as it stands. Nothing is caught here, so exceptions reach the caller,
// and an image without labels comes back as Measured with no rows.
MaskResult MeasureLabelView(const LabelImageView& image, const BatchSettings& settings,
                            int workers) {
    MaskResult result;
    result.PerObject = true;
    result.Width = image.Width;
    result.Height = image.Height;
    result.Object = kLabelObject;
    AddObjectRows(MeasureLabels(image, settings.Measure, workers), settings.Measure, result);
    return result;
}
