#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ByteSource.h"
#include "MaskImage.h"
#include "MaskResult.h"
#include "ObjectPlane.h"
#include "PlainNames.h"
#include "Signature.h"

// A mask ready to be drawn and measured.
struct LoadedMask {
    // What the panes draw; empty when there is nothing to measure.
    std::unique_ptr<MaskImage> Image;
    // The object pixels the panes show once Image is drawn, as far as the mask is measured:
    // the exactly black pixels of Image within Plane's width and height. A PlaneImage draws
    // this plane itself: a new plane needs a new image.
    ObjectPlane Plane;
    // Why there is no image, or why the object is empty, in a user's words; empty where the
    // window gives no reason.
    std::string Reason;
    MaskStatus Status = MaskStatus::NoObject;  // why there is no image, when there is none
    bool NotAMaskFile = false;                 // no image signature at all, or an empty file
    MaskIntake Intake;
    int PaneWidth = 0;  // the canvases the mask is drawn on for pictures
    int PaneHeight = 0;
    // Whether object pixels lie beyond those measured, where decoding already went through the
    // whole mask; unknown otherwise.
    std::optional<bool> ObjectBeyondMeasured;
    // The file's bytes as read, for the checks made after loading (is it a label image? has it
    // object pixels beyond the pane?): the file is read once, and a pipe can be read only
    // once. Empty for pixels that come from no file.
    std::shared_ptr<const ByteSource> Bytes;
    ImageKind Kind = ImageKind::Unknown;  // of Bytes, by their signature
    // More than two levels of wide grey samples: touching labels of a label image whose values
    // lie close together on the 8-bit scale pass as one piece of a mask with soft edges.
    bool MayHoldTouchingLabels = false;
};

// Turns the chosen path into a mask. The window and the batch tool each have their own:
// which files they take, how colours become the object, and how much of a mask they measure.
class MaskLoader {
  public:
    virtual ~MaskLoader() = default;
    // Raises the reader's errors (a file that cannot be opened, an invalid image).
    virtual LoadedMask Load(const std::string& path) const = 0;
};

// A 1-bit BMP read as far as a pane shows it, as the window measures it: its exactly black
// pixels within the pane, the image drawn whole.
LoadedMask PaneMaskOf(std::unique_ptr<BmpImage> bitmap);

// The window's loader: an existing file read as a BMP with 1 bit per pixel, stored without
// compression; anything else (no such file, a folder, an empty file, another depth) gives no
// image. Measured as far as it lies on a pane.
class OneBitBmpLoader : public MaskLoader {
  public:
    LoadedMask Load(const std::string& path) const override;
};
