#pragma once

#include "BatchSettings.h"
#include "ByteSource.h"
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
    LoadedMask LoadFoundObject(const ByteSource& source, ImageKind kind) const;

    BatchSettings settings_;
    MaskInput input_;
};
