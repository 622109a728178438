#pragma once

#include "BatchSettings.h"
#include "ByteSource.h"
#include "ImageRows.h"
#include "MaskLoader.h"
#include "MaskSource.h"
#include "Signature.h"

#include "PlainNames.h"

// The batch tool's loader: any mask file kind it reads, chosen by the file's signature; the
// object by the settings' rule; whole, or as far as the mask lies on a pane. What is measured
// of the object (MeasureObject) is left to the caller.
class AnyFormatMaskLoader : public MaskLoader {
  public:
    AnyFormatMaskLoader(BatchSettings settings, MaskInput input)
        : settings_(std::move(settings)), input_(std::move(input)) {}
    // Reads the input (not the path, which only names it), once: the mask keeps its bytes.
    LoadedMask Load(const std::string& path) const override;
    // Why a loaded mask has no object pixel to measure.
    std::string NoObjectReason(const LoadedMask& mask) const;

  private:
    // As far as the mask lies on a pane, or all of it.
    int MeasuredWidth() const;
    int MeasuredHeight() const;
    LoadedMask LoadFrom(const ByteSource& source) const;
    LoadedMask LoadAsTheWindowDoes(const ByteSource& source) const;
    LoadedMask LoadOneBitBmp(std::unique_ptr<BmpImage> bitmap) const;
    // The kind the signature gave, sniffed once.
    LoadedMask LoadDecoded(const ByteSource& source, ImageKind kind) const;

    BatchSettings settings_;
    MaskInput input_;
};

// The object found in an image's rows by the settings' threshold (Object is Auto): the image
// split into its light and dark pixels (at mid-scale or the threshold; between its two colours
// when it has only two), the object the class that covers less of the outermost ring (see
// ChooseByRing). A mask drawn only in its alpha channel is its opaque pixels. An image whose
// levels spread like a photo's is refused unless a threshold was given. Whole or cut to the
// pane as the settings say; Kind, Format, Bytes and the pane's size are left to the caller.
LoadedMask LoadFoundObject(const ImageRows& rows, const BatchSettings& settings);
