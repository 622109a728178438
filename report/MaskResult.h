#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ObjectDoubt.h"
#include "PaneGeometry.h"
#include "ShapeDescriptors.h"
#include "ShapeMeasures.h"

// What became of one input, as the `status` field names it.
enum class MaskStatus {
    Measured,
    NotFound,    // no such file
    NotAnImage,  // no image of a kind the tool reads (text, empty, an invalid header)
    NotAMask,    // an image, but photo-like: many grey levels between its two extremes
    NoObject,    // a mask without a single object pixel
    Unreadable,  // cannot be opened or read (the system's reason), or damaged image data
    TooLarge,    // larger than the decoders take
    LabelImage,  // a label image, one object per value: --labels measures each
};

// "measured", "not_found", "not_an_image", ...
const char* MaskStatusName(MaskStatus status);

// One of several objects of an image (each label, each piece): its label or piece number, and
// the smallest box holding its pixels, so that a reader can find it.
struct ObjectIdentity {
    std::uint32_t Label = 0;
    int BoxX = 0;
    int BoxY = 0;
    int BoxWidth = 0;
    int BoxHeight = 0;
};

// What a mask was and how it was taken in, told beside its measures: the loader finds it out and
// the result carries it on.
struct MaskIntake {
    std::string Format;  // "BMP", "PNG", "TIFF" or "JPEG" (ImageKindName)
    int Width = 0;       // the mask's own size
    int Height = 0;
    // Which class of pixels was measured: "black", "white" (the darker or lighter of the two),
    // or "opaque" for a mask drawn in its alpha channel; empty where the loader does not say.
    std::string Object;
    // Either class could be the object, for the reason Doubt names: the choice is a guess.
    bool ObjectUncertain = false;
    ObjectDoubt Doubt = ObjectDoubt::None;
    // The object fills the frame and the other class lies only in its corners, so the image's
    // pieces chose the object rather than its border: it touches every edge as it should.
    bool ObjectByCorners = false;
    // The object's class is the one the masks of its set agreed on, where the image's own rule
    // chose the other class or could not choose (ObjectUncertain).
    bool ObjectFromSet = false;
    bool CutToPane = false;  // larger than the pane and measured as far as it lies on it
    // Counted on the measured part of the mask before any piece is dropped or hole filled.
    std::int64_t Pieces = 0;  // 8-connected pieces of object pixels
    std::int64_t Holes = 0;   // 4-connected background regions the object encloses
    bool TouchesEdge = false;
    bool TouchesAllEdges = false;  // more likely the background of an inverted mask
    std::string Kept;              // "largest piece", "holes filled", both, or empty
};

// A result in parts: what the mask was (MaskIntake), what became of it (ResultOutcome), what
// was measured (ResultMeasures) and the pictures made of it (ResultPictures). A part is made
// in one place and copied whole: the loader's intake goes onto every row of the image's
// objects.

// What became of one input: measured, or why not. Kind says how it ended (measured, a known
// reason, an error), Status names it for the outputs.
struct ResultOutcome {
    enum class Kind { Measured, NoObject, Failed };

    Kind Outcome = Kind::Failed;
    MaskStatus Status = MaskStatus::Unreadable;
    std::string Text;    // the window's message or error-report text
    std::string Reason;  // the cause in a user's words, where more is known than Text says
    // No image at all (an unknown signature, or empty): a file met in a folder or an archive is
    // then skipped rather than reported.
    bool NotAMaskFile = false;
};

// What was measured of a mask or an object.
struct ResultMeasures {
    std::string ImageName;
    ShapeMeasures Measures;
    // With --descriptors (and --pixel-size): the descriptors of the measured object pixels.
    std::optional<ShapeDescriptors> Descriptors;
    std::optional<DescriptorsInMillimetres> Millimetres;
    std::string LogLine;  // the results-log line, CR LF included
};

// The pictures made of a measured mask.
struct ResultPictures {
    // The report's thumbnails of the three panes as PNG files, and their size; 0 × 0 when none
    // were made.
    std::array<std::string, kPaneCount> Thumbnails;
    int ThumbnailWidth = 0;
    int ThumbnailHeight = 0;
    // Why a picture could not be written; the measures stand all the same.
    std::string PictureError;
};

// What the batch tool learnt about one mask file: its measures, or why it has none; what the
// mask was where it could be read.
struct MaskResult : MaskIntake, ResultOutcome, ResultMeasures, ResultPictures {
    std::string Path;
    // The page of a multi-page TIFF, from 1; 0 for a file of one page.
    std::size_t Page = 0;
    // The batch holds a multi-page TIFF: every row has the page field, empty or not.
    bool PageColumn = false;

    // An image measured object by object: each object's row, in ascending label order, with
    // its Identity; the image's own result then carries no measures of its own.
    std::vector<MaskResult> Objects;
    // Objects that touched the image's edge and, as the batch asked, got no row.
    std::size_t EdgeLeftOut = 0;
    std::optional<ObjectIdentity> Identity;
    // Rows of this batch are per object: CSV has the label and box columns.
    bool PerObject = false;
};
