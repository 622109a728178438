#pragma once

#include <climits>

#include "ByteSource.h"
#include "DecodedMask.h"
#include "ObjectRule.h"
#include "SampleRows.h"
#include "Signature.h"

// Where an image's rows of samples come from, as often as a reader wants them: a file's bytes
// decoded, or pixels already in memory. The object is found in either by the same rule.
class ImageRows {
  public:
    virtual ~ImageRows() = default;
    // Hands the image to the sink as DecodeImage does (SampleRows.h): at least its first
    // limitWidth columns and limitHeight rows.
    virtual void Deliver(RowSink& sink, int limitWidth = INT_MAX,
                         int limitHeight = INT_MAX) const = 0;
};

// A file's bytes of a known kind, decoded again at each delivery.
class DecodedFileRows : public ImageRows {
  public:
    DecodedFileRows(ImageKind kind, const ByteSource& source) : kind_(kind), source_(source) {}
    void Deliver(RowSink& sink, int limitWidth, int limitHeight) const override;

  private:
    ImageKind kind_;
    const ByteSource& source_;
};

// The rule applied to the rows' first limitWidth columns and limitHeight rows, as DecodeMask
// applies it to a file.
DecodedMask ObjectPixelsOf(const ImageRows& rows, const ObjectRule& rule, int limitWidth,
                           int limitHeight);
